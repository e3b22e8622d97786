#include "clues/ClueDatabaseNames.h"

#include <filesystem>

namespace fs = std::filesystem;

std::string ClueDatabasePath(const std::string &name, const std::string &databaseFolder)
{
    if (name.empty())
        return {};
    std::string path = name.find('/') == std::string::npos ? databaseFolder + name : name;
    if (fs::path(path).extension().empty())
        path += ".csv";
    return path;
}

std::string ClueDatabaseDisplayName(const std::string &path, const std::string &databaseFolder)
{
    const fs::path file(path);
    if (!databaseFolder.empty() && path.rfind(databaseFolder, 0) == 0)
        return file.stem().string();
    return (file.parent_path() / file.stem()).string();
}

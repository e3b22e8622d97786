/*
 * Converts between the name a clue database is shown or typed under and its file path, and lists
 * the databases of a folder. The functions keep no state and join strings directly, so the folder
 * must end with its slash.
 */
#include "clues/ClueDatabaseNames.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

std::string ClueDatabasePath(const std::string &name, const std::string &databaseFolder)
{
    if (name.empty())
        return {};
    std::string path = name.find('/') == std::string::npos ? databaseFolder + name : name;
    // With folder "/db/", "Mine" becomes "/db/Mine.csv", while "/x/Mine.txt" keeps both its folder
    // and its extension.
    if (fs::path(path).extension().empty())
        path += ".csv";
    return path;
}

std::string ClueDatabaseDisplayName(const std::string &path, const std::string &databaseFolder)
{
    const fs::path file(path);
    if (!databaseFolder.empty() && path.rfind(databaseFolder, 0) == 0)
        return file.stem().string();
    // The folder stays in the name so that ClueDatabasePath can find the file again: "/x/Mine.csv"
    // shows as "/x/Mine".
    return (file.parent_path() / file.stem()).string();
}

std::vector<std::string> ListClueDatabases(const std::string &databaseFolder)
{
    std::vector<std::string> names;
    std::error_code error;
    // Errors go into the code instead of being thrown, so a missing folder gives an empty list.
    for (fs::directory_iterator entry(databaseFolder, error), end; !error && entry != end;
         entry.increment(error)) {
        std::string extension = entry->path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (extension == ".csv" && entry->is_regular_file(error))
            names.push_back(entry->path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string ClueDatabaseBaseName(const std::string &name)
{
    const size_t slash = name.find_last_of("/\\");
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    return base == "." || base == ".." ? std::string() : base;
}

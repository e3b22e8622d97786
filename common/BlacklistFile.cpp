/*
 * Finds the blacklist by comparing the folder's entries without regard to letter case.
 */
#include "common/BlacklistFile.h"

#include <filesystem>
#include <strings.h>

namespace {
constexpr const char *BlacklistName = "blacklist.txt";
}

std::string BlacklistFile(const std::string &themesFolder)
{
    namespace fs = std::filesystem;
    // With an error code, a folder that cannot be opened gives an empty loop, not an exception,
    // and the default path is returned.
    std::error_code error;
    for (const fs::directory_entry &entry : fs::directory_iterator(themesFolder, error))
        if (::strcasecmp(entry.path().filename().c_str(), BlacklistName) == 0)
            return entry.path().string();
    return (fs::path(themesFolder) / BlacklistName).string();
}

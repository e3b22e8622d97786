/*
 * Creates a folder path from the top down, one mkdir for each level.
 */
#include "platform/Folders.h"

#include <cerrno>
#include <sys/stat.h>
#include <system_error>

void CreateFolders(const std::string &folder, mode_t mode)
{
    // Starting at 1 skips the root slash: "/a/b" makes "/a", then "/a/b".
    for (size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string part = folder.substr(0, end);
        if (!part.empty() && ::mkdir(part.c_str(), mode) != 0 && errno != EEXIST)
            throw std::system_error(errno, std::generic_category(),
                                    "Cannot create the folder \"" + part + "\"");
        if (end == std::string::npos)
            return;
    }
}

/*
 * Creates a uniquely named temporary folder on construction and deletes its whole tree on
 * destruction.
 */
#include "common/TempFolder.h"

#include "common/Exceptions.h"
#include "common/OSProcs.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdlib.h>

TTempFolder::TTempFolder(const std::string &prefix)
{
    std::string pattern = GetSpecialFolder(20) + prefix + "XXXXXX";
    if (!mkdtemp(pattern.data()))
        throw EFileError("Cannot create a temporary folder: " + std::string(std::strerror(errno)));
    // mkdtemp has replaced the six X's inside pattern itself.
    path_ = pattern;
}

TTempFolder::~TTempFolder()
{
    // Takes the removal error, since a destructor must not throw.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

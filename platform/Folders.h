#pragma once

#include <string>
#include <sys/types.h>

/// Makes the folder and every missing folder above it, each new one with the mode given (the
/// folders that exist keep theirs). Throws std::system_error naming the folder that failed.
void CreateFolders(const std::string &folder, mode_t mode);

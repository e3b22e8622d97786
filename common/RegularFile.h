#pragma once

#include <string>
#include <sys/types.h>

/// Opens a file that the user named. The open does not wait: a pipe or a device in the file's
/// place would hold the program until someone wrote into it, so only a regular file is taken.
/// flags are open(2)'s (O_CLOEXEC is added); the descriptor returned is a blocking one again.
/// Returns -1 with errno set when open(2) fails; throws EFileError naming the file when it is a
/// folder, a pipe or a device.
int OpenRegularFile(const std::string &path, int flags, mode_t mode = 0666);

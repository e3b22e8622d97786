#include "common/RegularFile.h"

#include "common/Exceptions.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int OpenRegularFile(const std::string &path, int flags, mode_t mode)
{
    const int descriptor = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, mode);
    // A folder opened for writing fails on its own; it is told as one, not by the system's text.
    if (descriptor < 0 && errno != EISDIR)
        return -1;
    struct stat status
    {
    };
    if (descriptor < 0 || ::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        if (descriptor >= 0)
            ::close(descriptor);
        throw EFileError("Cannot open file \"" + path +
                         "\". It is not a file but a folder, a pipe or a device.");
    }
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    return descriptor;
}

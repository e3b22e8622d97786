/*
 * Creates a uniquely named file and keeps its descriptor open for the life of the object. Each
 * write replaces the whole content through that descriptor, so the name is not opened again here.
 */
#include "app/TempPuzzleFile.h"

#include "common/Exceptions.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

std::string TemporaryFolder()
{
    const char *folder = std::getenv("TMPDIR");
    struct stat status
    {
    };
    // A relative TMPDIR is passed over, since its meaning would change with the working directory.
    if (folder && folder[0] == '/' && ::stat(folder, &status) == 0 && S_ISDIR(status.st_mode))
        return folder;
    return "/tmp";
}

TTempPuzzleFile::TTempPuzzleFile(const std::string &prefix, const std::string &extension)
{
    const std::string pattern = TemporaryFolder() + "/" + prefix + "XXXXXX" + extension;
    // mkostemps overwrites the six X characters in place, so it needs a writable, null-terminated
    // copy; the extension's length tells it where they end.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // mkostemps makes the file with O_EXCL and mode 0600: a name planted in the shared folder
    // beforehand, file or link, only makes it try another.
    descriptor_ = ::mkostemps(buffer.data(), static_cast<int>(extension.size()), O_CLOEXEC);
    if (descriptor_ < 0)
        throw EFileError("Cannot create a temporary file in " + TemporaryFolder() + ": " +
                         std::strerror(errno));
    name_ = buffer.data();
}

TTempPuzzleFile::~TTempPuzzleFile()
{
    ::close(descriptor_);
    ::unlink(name_.c_str());
}

void TTempPuzzleFile::Write(std::string_view data)
{
    // Truncating drops the tail of longer earlier content. Without the rewind, the next write
    // would start at the old offset and leave a gap of zeros before it.
    if (::ftruncate(descriptor_, 0) != 0 || ::lseek(descriptor_, 0, SEEK_SET) != 0)
        throw EFileError("Cannot write the temporary file " + name_ + ": " + std::strerror(errno));
    size_t written = 0;
    while (written < data.size()) {
        // A write may take only part of the data, so each round continues after the bytes already
        // accepted.
        const ssize_t count = ::write(descriptor_, data.data() + written, data.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        // A count of zero is a failure too, or the loop could run forever.
        if (count <= 0)
            throw EFileError("Cannot write the temporary file " + name_ + ": " +
                             std::strerror(errno));
        written += static_cast<size_t>(count);
    }
    if (::fsync(descriptor_) != 0)
        throw EFileError("Cannot write the temporary file " + name_ + ": " + std::strerror(errno));
}

#include "platform/SafeFile.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Temporary files are named ".<file>.XXXXXX.qvtmp", so that those a killed writer left can be
// told apart from other programs' hidden files.
constexpr std::string_view temporarySuffix = ".qvtmp";
constexpr size_t temporaryRandomLength = 6;

// A writer holds an exclusive lock on its temporary file from just after making it until the
// file is renamed or removed, so an unlocked one is left over from a killed writer, whatever its
// age. A writer whose new file another took for left over in the moment before the lock makes
// another; these are the tries it has.
constexpr int temporaryTries = 8;

bool hasTemporaryName(const std::string &name)
{
    const size_t tail = temporaryRandomLength + temporarySuffix.size();
    return name.size() > tail + 2 && name.front() == '.' && name.ends_with(temporarySuffix) &&
           name[name.size() - tail - 1] == '.';
}

// The file a name stands for: the target of a symbolic link, so that replacing a linked file
// keeps the link.
std::string resolvedName(const std::string &fileName)
{
    std::error_code error;
    if (fs::is_symlink(fs::path(fileName), error)) {
        const fs::path target = fs::weakly_canonical(fs::path(fileName), error);
        if (!error)
            return target.string();
    }
    return fileName;
}

// Renaming over a device, a pipe or a folder would put a plain file in its place (as root even
// over /dev/null), so only a regular file, or none yet, can be replaced.
void refuseWhatIsNotARegularFile(const std::string &fileName)
{
    struct stat status
    {
    };
    if (::stat(fileName.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
        throw std::system_error(EINVAL, std::generic_category(),
                                "Cannot replace \"" + fileName +
                                    "\": it is not a file but a folder, a pipe or a device");
}

mode_t currentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

mode_t modeForNewContent(const std::string &fileName, std::optional<mode_t> mode)
{
    if (mode)
        return *mode;
    struct stat status
    {
    };
    if (::stat(fileName.c_str(), &status) == 0)
        return status.st_mode & 07777;
    return 0666 & ~currentUmask();
}

// Removes the file when no live writer holds its lock. A file system without locks keeps
// every file: a writer there could not have taken one either.
void removeIfNoWriterHolds(const fs::path &file)
{
    const int descriptor =
        ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    struct stat status
    {
    };
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
        ::flock(descriptor, LOCK_EX | LOCK_NB) == 0)
        ::unlink(file.c_str());
    ::close(descriptor);
}

// True when the descriptor holds the lock of the file that still has the name: another writer's
// housekeeping may have removed the file between its making and the lock.
bool lockedUnderItsName(int descriptor, const std::string &name)
{
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0)
        // Without locks (some network file systems) the file is still written; it is only
        // never judged left over by others.
        return errno != EWOULDBLOCK;
    struct stat opened
    {
    };
    struct stat named
    {
    };
    return ::fstat(descriptor, &opened) == 0 && ::stat(name.c_str(), &named) == 0 &&
           opened.st_ino == named.st_ino && opened.st_dev == named.st_dev;
}

std::string folderOf(const std::string &fileName)
{
    const fs::path target(fileName);
    return target.has_parent_path() ? target.parent_path().string() : ".";
}

// Moves the complete temporary file to a name that no file has yet; false when one has.
bool renameWithoutReplacing(const std::string &from, const std::string &to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without that kind of rename still link without replacing.
    if (::link(from.c_str(), to.c_str()) != 0)
        return false;
    ::unlink(from.c_str());
    return true;
}

// Makes the rename itself durable; a failure here leaves a complete file either way, so it is
// not reported.
void syncFolder(const std::string &folder)
{
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    ::fsync(descriptor);
    ::close(descriptor);
}

void copyDescriptor(int input, const std::string &source, SafeFile &out)
{
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t count = ::read(input, buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            throw std::system_error(errno, std::generic_category(),
                                    "Cannot read \"" + source + "\"");
        if (count == 0)
            return;
        out.Write(std::string_view(buffer.data(), static_cast<size_t>(count)));
    }
}

} // namespace

SafeFile::SafeFile(const std::string &fileName, std::optional<mode_t> mode)
    : fileName_(resolvedName(fileName))
{
    refuseWhatIsNotARegularFile(fileName_);
    const std::string folder = folderOf(fileName_);
    RemoveLeftoverTemporaries(folder);
    for (int tries = 0; descriptor_ < 0; ++tries) {
        if (tries == temporaryTries) {
            errno = EBUSY;
            fail("Cannot create a temporary file for");
        }
        makeTemporary(folder);
    }
    if (::fchmod(descriptor_, modeForNewContent(fileName_, mode)) != 0)
        fail("Cannot set the permissions of the new");
}

void SafeFile::makeTemporary(const std::string &folder)
{
    std::string pattern = folder + "/." + fs::path(fileName_).filename().string() + "." +
                          std::string(temporaryRandomLength, 'X') + std::string(temporarySuffix);
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int descriptor =
        ::mkostemps(buffer.data(), static_cast<int>(temporarySuffix.size()), O_CLOEXEC);
    if (descriptor < 0)
        fail("Cannot create a temporary file for");
    if (!lockedUnderItsName(descriptor, buffer.data())) {
        // The housekeeping that took it removes it.
        ::close(descriptor);
        return;
    }
    descriptor_ = descriptor;
    tempName_ = buffer.data();
}

SafeFile::~SafeFile()
{
    removeTemporary();
}

void SafeFile::Write(std::string_view data)
{
    while (!data.empty()) {
        const ssize_t written = ::write(descriptor_, data.data(), data.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            fail("Cannot write");
        data.remove_prefix(static_cast<size_t>(written));
    }
}

void SafeFile::Commit()
{
    flushToDisk();
    // The file stays open, and so locked, until it has its final name: closing it first would
    // let another writer take it for left over and remove it.
    if (::rename(tempName_.c_str(), fileName_.c_str()) != 0)
        fail("Cannot replace");
    finishCommit();
}

bool SafeFile::CommitNew()
{
    flushToDisk();
    if (!renameWithoutReplacing(tempName_, fileName_)) {
        if (errno != EEXIST)
            fail("Cannot create");
        removeTemporary();
        return false;
    }
    finishCommit();
    return true;
}

void SafeFile::flushToDisk()
{
    if (descriptor_ < 0)
        throw std::system_error(EBADF, std::generic_category(),
                                "\"" + fileName_ + "\" was already replaced");
    if (::fsync(descriptor_) != 0)
        fail("Cannot write");
}

void SafeFile::finishCommit()
{
    tempName_.clear();
    // fsync has already put every byte on the disk, so close has nothing left to report.
    ::close(descriptor_);
    descriptor_ = -1;
    syncFolder(folderOf(fileName_));
}

void SafeFile::fail(const std::string &action)
{
    const int error = errno;
    removeTemporary();
    throw std::system_error(error, std::generic_category(), action + " \"" + fileName_ + "\"");
}

void SafeFile::removeTemporary()
{
    if (descriptor_ >= 0) {
        ::close(descriptor_);
        descriptor_ = -1;
    }
    if (!tempName_.empty()) {
        ::unlink(tempName_.c_str());
        tempName_.clear();
    }
}

void WriteFileSafely(const std::string &fileName, std::string_view data, std::optional<mode_t> mode)
{
    SafeFile file(fileName, mode);
    file.Write(data);
    file.Commit();
}

bool CreateFileSafely(const std::string &fileName, std::string_view data,
                      std::optional<mode_t> mode)
{
    SafeFile file(fileName, mode);
    file.Write(data);
    return file.CommitNew();
}

void CopyFileSafely(const std::string &source, const std::string &target)
{
    const int input = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (input < 0)
        throw std::system_error(errno, std::generic_category(), "Cannot read \"" + source + "\"");
    struct stat status
    {
    };
    try {
        if (::fstat(input, &status) != 0)
            throw std::system_error(errno, std::generic_category(),
                                    "Cannot read \"" + source + "\"");
        SafeFile out(target, status.st_mode & 07777);
        copyDescriptor(input, source, out);
        out.Commit();
    } catch (...) {
        ::close(input);
        throw;
    }
    ::close(input);
}

void RemoveLeftoverTemporaries(const std::string &folder)
{
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        if (hasTemporaryName(entries->path().filename().string()) &&
            entries->is_regular_file(error))
            removeIfNoWriterHolds(entries->path());
    }
}

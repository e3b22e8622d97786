#include "platform/SafeFile.h"

#include <cerrno>
#include <chrono>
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
// file is renamed or removed. The lock cannot cover the moment between the two, so a file is
// only judged left over once it is older than this as well.
constexpr auto leftoverAge = std::chrono::minutes(10);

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

bool isOldEnoughToBeLeftOver(const fs::directory_entry &entry)
{
    std::error_code error;
    const auto changed = entry.last_write_time(error);
    return !error && fs::file_time_type::clock::now() - changed > leftoverAge;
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

// Saves killed before they could finish leave their temporary files behind; the next write in
// the folder removes them. This is housekeeping: a folder that cannot be read is left alone.
void removeLeftoverTemporaries(const std::string &folder)
{
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        if (hasTemporaryName(entries->path().filename().string()) &&
            entries->is_regular_file(error) && isOldEnoughToBeLeftOver(*entries))
            removeIfNoWriterHolds(entries->path());
    }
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

} // namespace

SafeFile::SafeFile(const std::string &fileName, std::optional<mode_t> mode)
    : fileName_(resolvedName(fileName))
{
    refuseWhatIsNotARegularFile(fileName_);
    const fs::path target(fileName_);
    const std::string folder = target.has_parent_path() ? target.parent_path().string() : ".";
    removeLeftoverTemporaries(folder);
    std::string pattern = folder + "/." + target.filename().string() + "." +
                          std::string(temporaryRandomLength, 'X') + std::string(temporarySuffix);
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    descriptor_ = ::mkostemps(buffer.data(), static_cast<int>(temporarySuffix.size()), O_CLOEXEC);
    if (descriptor_ < 0)
        fail("Cannot create a temporary file for");
    tempName_ = buffer.data();
    // Without locks (some network file systems) the file is still written; it is only never
    // judged left over by others.
    ::flock(descriptor_, LOCK_EX | LOCK_NB);
    if (::fchmod(descriptor_, modeForNewContent(fileName_, mode)) != 0)
        fail("Cannot set the permissions of the new");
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
    if (descriptor_ < 0)
        throw std::system_error(EBADF, std::generic_category(),
                                "\"" + fileName_ + "\" was already replaced");
    if (::fsync(descriptor_) != 0)
        fail("Cannot write");
    // The file stays open, and so locked, until it has its final name: closing it first would
    // let another writer take it for left over and remove it.
    if (::rename(tempName_.c_str(), fileName_.c_str()) != 0)
        fail("Cannot replace");
    tempName_.clear();
    // fsync has already put every byte on the disk, so close has nothing left to report.
    ::close(descriptor_);
    descriptor_ = -1;
    const fs::path target(fileName_);
    syncFolder(target.has_parent_path() ? target.parent_path().string() : ".");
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

#include "platform/SafeFile.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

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
    const fs::path target(fileName_);
    const std::string folder = target.has_parent_path() ? target.parent_path().string() : ".";
    std::string pattern = folder + "/." + target.filename().string() + ".XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    descriptor_ = ::mkostemp(buffer.data(), O_CLOEXEC);
    if (descriptor_ < 0)
        fail("Cannot create a temporary file for");
    tempName_ = buffer.data();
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
    const int descriptor = descriptor_;
    descriptor_ = -1;
    if (::close(descriptor) != 0)
        fail("Cannot write");
    if (::rename(tempName_.c_str(), fileName_.c_str()) != 0)
        fail("Cannot replace");
    tempName_.clear();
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

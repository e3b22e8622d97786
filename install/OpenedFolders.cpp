#include "install/OpenedFolders.h"

#include "common/Md5.h"
#include "install/InstallManifest.h"
#include "install/UninstallScope.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A folder opened as a place only: unlinkat, fstatat and openat below it need the right to pass
// through it and the folders above it, never to read any of them.
constexpr int FolderFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// A folder that is not there (or is no folder any more) holds nothing of the installation.
bool isGone(int error)
{
    return error == ENOENT || error == ENOTDIR;
}

bool statusOf(const TOpenedFolders::TEntry &entry, struct stat &status)
{
    return entry.Folder >= 0 &&
           ::fstatat(entry.Folder, entry.Name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
}

} // namespace

TOpenedFolders::~TOpenedFolders()
{
    for (const auto &[name, opened] : folders_)
        if (opened.Descriptor >= 0)
            ::close(opened.Descriptor);
}

TOpenedFolders::TOpened TOpenedFolders::open(const fs::path &resolved)
{
    TOpened opened{resolved, ::open("/", FolderFlags), {}};
    fs::path reached = resolved.root_path();
    for (const fs::path &part : resolved.relative_path()) {
        if (opened.Descriptor < 0)
            break;
        reached /= part;
        const int next = ::openat(opened.Descriptor, part.c_str(), FolderFlags);
        // Opening a folder as a place needs nothing of it, only the right to pass the folder
        // that holds it: that folder is the one that lacks the permission.
        if (next < 0 && !isGone(errno))
            opened.Blocked = errno == EACCES ? reached.parent_path() : reached;
        ::close(opened.Descriptor);
        opened.Descriptor = next;
    }
    // Opening a folder as a place asks nothing of the folder itself; looking into it does.
    struct stat status
    {
    };
    if (opened.Descriptor >= 0 && ::fstatat(opened.Descriptor, ".", &status, 0) != 0 &&
        !isGone(errno))
        opened.Blocked = resolved;
    return opened;
}

TOpenedFolders::TEntry TOpenedFolders::Entry(const fs::path &path)
{
    const fs::path normal = path.lexically_normal();
    const fs::path folder = normal.parent_path();
    const std::string name = normal.filename().string();
    if (!folder.is_absolute() || name.empty() || name == "." || name == "..")
        return {-1, normal, name};
    auto found = folders_.find(folder);
    if (found == folders_.end())
        found = folders_.emplace(folder, open(TUninstallScope::Resolved(folder))).first;
    const TOpened &opened = found->second;
    return {opened.Descriptor, opened.Resolved / name, name, opened.Blocked};
}

bool TOpenedFolders::Exists(const TEntry &entry)
{
    struct stat status
    {
    };
    return statusOf(entry, status);
}

bool TOpenedFolders::IsFile(const TEntry &entry)
{
    struct stat status
    {
    };
    return statusOf(entry, status) && S_ISREG(status.st_mode);
}

bool TOpenedFolders::IsFolder(const TEntry &entry)
{
    struct stat status
    {
    };
    return statusOf(entry, status) && S_ISDIR(status.st_mode);
}

std::string TOpenedFolders::FolderIdentityOf(const TEntry &entry)
{
    struct stat status
    {
    };
    return statusOf(entry, status) && S_ISDIR(status.st_mode) ? FolderIdentity(status) : "";
}

std::string TOpenedFolders::Digest(const TEntry &entry)
{
    if (entry.Folder < 0)
        return {};
    const int file =
        ::openat(entry.Folder, entry.Name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (file < 0)
        return {};
    struct stat status
    {
    };
    TMd5Digest digest;
    const bool read =
        ::fstat(file, &status) == 0 && S_ISREG(status.st_mode) && Md5OfDescriptor(file, digest);
    ::close(file);
    return read ? DigestToHex(digest) : std::string();
}

bool TOpenedFolders::IsEmptyFile(const TEntry &entry)
{
    struct stat status
    {
    };
    return statusOf(entry, status) && S_ISREG(status.st_mode) && status.st_size == 0;
}

bool TOpenedFolders::RemoveFile(const TEntry &entry)
{
    struct stat status
    {
    };
    if (!statusOf(entry, status) || S_ISDIR(status.st_mode))
        return true;
    return ::unlinkat(entry.Folder, entry.Name.c_str(), 0) == 0 || errno == ENOENT;
}

bool TOpenedFolders::RemoveFolder(const TEntry &entry)
{
    if (!IsFolder(entry) || ::unlinkat(entry.Folder, entry.Name.c_str(), AT_REMOVEDIR) == 0)
        return true;
    return errno == ENOTEMPTY || errno == EEXIST || errno == ENOENT;
}

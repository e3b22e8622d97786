#include "install/OpenedFolders.h"

#include "common/Md5.h"
#include "install/InstallManifest.h"
#include "install/UninstallScope.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int FolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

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

int TOpenedFolders::open(const fs::path &resolved)
{
    int descriptor = ::open("/", FolderFlags);
    for (const fs::path &part : resolved.relative_path()) {
        if (descriptor < 0)
            break;
        const int next = ::openat(descriptor, part.c_str(), FolderFlags);
        ::close(descriptor);
        descriptor = next;
    }
    return descriptor;
}

TOpenedFolders::TEntry TOpenedFolders::Entry(const fs::path &path)
{
    const fs::path normal = path.lexically_normal();
    const fs::path folder = normal.parent_path();
    const std::string name = normal.filename().string();
    if (!folder.is_absolute() || name.empty() || name == "." || name == "..")
        return {-1, normal, name};
    auto found = folders_.find(folder);
    if (found == folders_.end()) {
        const fs::path resolved = TUninstallScope::Resolved(folder);
        found = folders_.emplace(folder, TOpened{resolved, open(resolved)}).first;
    }
    return {found->second.Descriptor, found->second.Resolved / name, name};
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

void TOpenedFolders::RemoveFile(const TEntry &entry)
{
    struct stat status
    {
    };
    if (statusOf(entry, status) && !S_ISDIR(status.st_mode))
        ::unlinkat(entry.Folder, entry.Name.c_str(), 0);
}

void TOpenedFolders::RemoveFolder(const TEntry &entry)
{
    if (IsFolder(entry))
        ::unlinkat(entry.Folder, entry.Name.c_str(), AT_REMOVEDIR);
}

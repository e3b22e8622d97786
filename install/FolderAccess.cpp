#include "install/FolderAccess.h"

#include <cstdint>
#include <optional>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

// The kernel's form of a POSIX access control list in its extended attribute: a version, then
// entries of a tag, permissions and an id, all little-endian.
constexpr uint32_t AclVersion = 2;
constexpr size_t AclHeaderSize = 4;
constexpr size_t AclEntrySize = 8;
// Far beyond any list the kernel keeps on a folder.
constexpr size_t MaxAclSize = 64 * 1024;

enum TAclTag : uint16_t
{
    aclUserObj = 0x01,
    aclUser = 0x02,
    aclGroupObj = 0x04,
    aclGroup = 0x08,
    aclMask = 0x10,
    aclOther = 0x20,
};
constexpr uint16_t AclWrite = 0x02;

struct TAclEntry
{
    uint16_t Tag = 0;
    uint16_t Permissions = 0;
    uint32_t Id = 0;
};

uint32_t littleEndian(const unsigned char *bytes, int count)
{
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | bytes[i];
    return value;
}

// The list in the attribute; none when the folder has none, the file system keeps none, or
// what it holds is not a list of this form.
std::optional<std::vector<TAclEntry>> readAcl(const std::filesystem::path &folder,
                                              const char *attribute)
{
    std::vector<unsigned char> bytes(MaxAclSize);
    const ssize_t size = ::lgetxattr(folder.c_str(), attribute, bytes.data(), bytes.size());
    if (size < static_cast<ssize_t>(AclHeaderSize) ||
        (static_cast<size_t>(size) - AclHeaderSize) % AclEntrySize != 0 ||
        littleEndian(bytes.data(), 4) != AclVersion)
        return std::nullopt;
    std::vector<TAclEntry> entries;
    for (size_t at = AclHeaderSize; at < static_cast<size_t>(size); at += AclEntrySize) {
        const unsigned char *entry = bytes.data() + at;
        entries.push_back({static_cast<uint16_t>(littleEndian(entry, 2)),
                           static_cast<uint16_t>(littleEndian(entry + 2, 2)),
                           littleEndian(entry + 4, 4)});
    }
    return entries;
}

// Whether anyone but the owner (and the owner's private group) may write through the list.
bool othersWriteThrough(const std::vector<TAclEntry> &entries, gid_t owningGroup,
                        const TGroupOfUserAlone &groupOfUserAlone)
{
    uint16_t mask = 0x07;
    for (const TAclEntry &entry : entries)
        if (entry.Tag == aclMask)
            mask = entry.Permissions;
    for (const TAclEntry &entry : entries) {
        const bool writes = entry.Permissions & AclWrite;
        const bool throughMask = writes && (mask & AclWrite);
        if ((entry.Tag == aclUser && entry.Id != ::geteuid() && throughMask) ||
            (entry.Tag == aclGroup && throughMask) ||
            (entry.Tag == aclGroupObj && throughMask && !groupOfUserAlone(owningGroup)) ||
            (entry.Tag == aclOther && writes))
            return true;
    }
    return false;
}

bool groupWrites(const struct stat &status, const TGroupOfUserAlone &groupOfUserAlone)
{
    return (status.st_mode & S_IWGRP) && !groupOfUserAlone(status.st_gid);
}

} // namespace

TForeignWriteAccess ForeignWriteAccess(const std::filesystem::path &folder,
                                       const struct stat &status,
                                       const TGroupOfUserAlone &groupOfUserAlone)
{
    TForeignWriteAccess access;
    const auto accessList = readAcl(folder, "system.posix_acl_access");
    access.ByModeBits =
        (status.st_mode & S_IWOTH) || (!accessList && groupWrites(status, groupOfUserAlone));
    access.ByAccessList =
        accessList && othersWriteThrough(*accessList, status.st_gid, groupOfUserAlone);
    const auto defaultList = readAcl(folder, "system.posix_acl_default");
    access.ByDefaultList =
        defaultList && othersWriteThrough(*defaultList, status.st_gid, groupOfUserAlone);
    return access;
}

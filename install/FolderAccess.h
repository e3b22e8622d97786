#pragma once

#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <sys/types.h>

/// The ways users other than a folder's owner may write in it. The folder's POSIX access control
/// list, when it has one, decides in place of the mode's group bits (which then show only the
/// list's mask); its default list is what the folders and files made in it inherit. Each list is
/// read through its mask. A folder on a file system that keeps no such lists (or decides them on
/// a server, out of sight) is judged by its mode bits alone.
struct TForeignWriteAccess
{
    /// The mode's bits for others, or for a group that is not the owner's alone.
    bool ByModeBits = false;
    /// A named user or group of the access list, or the owning group or others through it.
    bool ByAccessList = false;
    /// The default list, which gives what is made in the folder to others to write.
    bool ByDefaultList = false;
};

/// Tells whether a group is the user's own private group, which lets no one else write.
using TGroupOfUserAlone = std::function<bool(gid_t)>;

/// How others may write in the folder whose lstat status is given; a named user entry for this
/// process's own user is the user's own.
TForeignWriteAccess ForeignWriteAccess(const std::filesystem::path &folder,
                                       const struct stat &status,
                                       const TGroupOfUserAlone &groupOfUserAlone);

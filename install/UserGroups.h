#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

/// A user as the system's user database gives it.
struct TUserAccount
{
    std::string Name;
    uid_t Uid = 0;
    gid_t Gid = 0;
};

/// A group as the system's group database gives it, with the names of its listed members.
struct TGroupEntry
{
    std::string Name;
    gid_t Gid = 0;
    std::vector<std::string> Members;
};

/// Whether the group is the user's own private group, which lets no one else in: the user's
/// primary group, named after the user, that no other user has as primary group (as `useradd
/// -g` gives it) nor is listed in. accounts: the users that have the group as primary group or
/// whose names the group lists (others do not matter); a user of the same number is the user.
bool IsGroupOfUserAlone(const TUserAccount &user, const TGroupEntry &group,
                        const std::vector<TUserAccount> &accounts);

/// The same for this process's user, asked of the system's user and group databases through
/// NSS (which may be files, a directory server or a cache), never by reading their files. A
/// group or user the databases do not know is no private group.
bool GroupOfUserAlone(gid_t gid);

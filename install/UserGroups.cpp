#include "install/UserGroups.h"

#include <algorithm>
#include <cerrno>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <unistd.h>

namespace {

// Far beyond any entry of a user or group database: a group of many thousand members.
constexpr size_t MaxEntrySize = 16 * 1024 * 1024;

TUserAccount accountOf(const passwd &entry)
{
    return {entry.pw_name, entry.pw_uid, entry.pw_gid};
}

// Calls a reentrant database function with a buffer for the entry, grown while it is too small;
// gives the function's answer (0 when the entry was found or there is none).
template <typename Call> int withBuffer(std::vector<char> &buffer, Call call)
{
    while (true) {
        const int error = call(buffer.data(), buffer.size());
        if (error != ERANGE || buffer.size() >= MaxEntrySize)
            return error;
        buffer.resize(buffer.size() * 2);
    }
}

std::optional<TUserAccount> userOf(uid_t uid)
{
    passwd entry{};
    passwd *found = nullptr;
    std::vector<char> buffer(4096);
    const int error = withBuffer(buffer, [&](char *bytes, size_t size) {
        return ::getpwuid_r(uid, &entry, bytes, size, &found);
    });
    if (error != 0 || !found)
        return std::nullopt;
    return accountOf(entry);
}

std::optional<TGroupEntry> groupOf(gid_t gid)
{
    group entry{};
    group *found = nullptr;
    std::vector<char> buffer(4096);
    const int error = withBuffer(buffer, [&](char *bytes, size_t size) {
        return ::getgrgid_r(gid, &entry, bytes, size, &found);
    });
    if (error != 0 || !found)
        return std::nullopt;
    TGroupEntry result{entry.gr_name, entry.gr_gid, {}};
    for (char **member = entry.gr_mem; *member; ++member)
        result.Members.emplace_back(*member);
    return result;
}

// Every user whose primary group is the group or whose name it lists, enumerated through the
// user database.
std::vector<TUserAccount> accountsOf(const TGroupEntry &group)
{
    std::vector<TUserAccount> accounts;
    std::vector<char> buffer(4096);
    ::setpwent();
    while (true) {
        passwd entry{};
        passwd *found = nullptr;
        const int error = withBuffer(buffer, [&](char *bytes, size_t size) {
            return ::getpwent_r(&entry, bytes, size, &found);
        });
        if (error != 0 || !found)
            break;
        const bool listed = std::find(group.Members.begin(), group.Members.end(), entry.pw_name) !=
                            group.Members.end();
        if (entry.pw_gid == group.Gid || listed)
            accounts.push_back(accountOf(entry));
    }
    ::endpwent();
    return accounts;
}

} // namespace

bool IsGroupOfUserAlone(const TUserAccount &user, const TGroupEntry &group,
                        const std::vector<TUserAccount> &accounts)
{
    if (group.Gid != user.Gid || group.Name != user.Name)
        return false;
    for (const TUserAccount &account : accounts)
        if (account.Gid == group.Gid && account.Uid != user.Uid)
            return false;
    for (const std::string &member : group.Members) {
        if (member == user.Name)
            continue;
        const auto named = std::find_if(accounts.begin(), accounts.end(),
                                        [&](const TUserAccount &a) { return a.Name == member; });
        if (named == accounts.end() || named->Uid != user.Uid)
            return false;
    }
    return true;
}

bool GroupOfUserAlone(gid_t gid)
{
    const std::optional<TUserAccount> user = userOf(::geteuid());
    const std::optional<TGroupEntry> group = groupOf(gid);
    if (!user || !group)
        return false;
    return IsGroupOfUserAlone(*user, *group, accountsOf(*group));
}

// Which group lets no one but its user in: every user whose primary group it is counts, not only
// those it lists. The desktop road asks the system's own databases with a user made for it.

#include "install/UserGroups.h"

#include <gtest/gtest.h>

TEST(UserGroupsTest, AGroupIsTheUsersAloneOnlyWhenNoOtherUserHasItOrIsListedInIt)
{
    const TUserAccount alice{"alice", 1000, 1000};
    const TUserAccount bob{"bob", 1001, 1000};
    const TUserAccount carol{"carol", 1002, 1002};
    // Another name for alice's own number, as some sites keep for a second login.
    const TUserAccount alias{"alice2", 1000, 1002};
    const struct
    {
        const char *why;
        TGroupEntry group;
        std::vector<TUserAccount> accounts;
        bool alone;
    } table[] = {
        {"the user's private group", {"alice", 1000, {}}, {alice}, true},
        {"listing the user", {"alice", 1000, {"alice"}}, {alice}, true},
        {"another user's primary group too (useradd -g)", {"alice", 1000, {}}, {alice, bob}, false},
        {"listing another user", {"alice", 1000, {"carol"}}, {alice, carol}, false},
        {"listing a name no user has", {"alice", 1000, {"ghost"}}, {alice}, false},
        {"listing another name of the user", {"alice", 1000, {"alice2"}}, {alice, alias}, true},
        {"named otherwise, as nobody's nogroup", {"users", 1000, {}}, {alice}, false},
        {"not the user's primary group", {"carol", 1002, {}}, {carol}, false},
    };
    for (const auto &row : table) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(IsGroupOfUserAlone(alice, row.group, row.accounts), row.alone);
    }
}

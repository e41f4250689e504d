/*
 * Checks how the device-access code decides whether the user is in a port's group and how it words
 * a refused port's owner, group, mode and that membership. MembershipOf takes the session's group
 * ids and the group database's primary group and member names as plain values, so no real account
 * is needed, and DescribeDeviceAccess takes a DeviceAccess filled in by hand. Texts come out in
 * Chinese unless a tests::support::EnglishTexts object exists.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/ports/DeviceAccess.h"
#include "tests/support/EnglishTexts.h"

namespace kivrel::platform::ports {

// The group asked about is 20 and the user is ann. Having 20 among the session's groups is enough
// on its own, even with no database entry. Otherwise, being listed as a member or having 20 as the
// primary group means the membership only counts after a new login. With neither, and for an empty
// session, the user is no member.
TEST(DeviceAccessTest, GroupMembershipFromSessionAndDatabase) {
    const struct {
        std::vector<gid_t> session;
        gid_t primary;
        std::vector<std::string> members;
        GroupMembership expected;
    } cases[] = {
        {{100, 20}, 100, {"ann"}, GroupMembership::InSession},
        {{100, 20}, 100, {}, GroupMembership::InSession},  // e.g. granted by newgrp
        {{100}, 100, {"bob", "ann"}, GroupMembership::AfterLoggingInAgain},
        {{100}, 20, {}, GroupMembership::AfterLoggingInAgain},  // primary group changed since login
        {{100}, 100, {"bob"}, GroupMembership::NotMember},
        {{}, 100, {}, GroupMembership::NotMember},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MembershipOf(20, c.session, "ann", c.primary, c.members), c.expected);
    }
}

TEST(DeviceAccessTest, DescriptionSaysWhenTheGroupCountsOnlyAfterLoggingInAgain) {
    DeviceAccess access;
    access.m_bExists = true;
    access.m_strOwner = "root";
    access.m_strGroup = "dialout";
    // S_IFCHR | 0660 is spelled in ls style as crw-rw----, after the owner and group and before
    // the membership clause.
    access.m_mode = S_IFCHR | 0660;
    access.m_groupMembership = GroupMembership::AfterLoggingInAgain;
    EXPECT_EQ(DescribeDeviceAccess(access),
              "所有者 root, 组 dialout, 权限 crw-rw----; 重新登录后你才在组 dialout 中 "
              "(本次会话开始于你被加入该组之前)");
}

// Each membership in both languages; the values stand where each language puts them.
TEST(DeviceAccessTest, DescriptionOfEachMembershipInBothLanguages) {
    // Mode 0600 next to 0660 shows that the group's read and write bits change the advice. A
    // member of a group without them is told that the group may not read and write the device, and
    // a non-member is not told to join that group.
    struct Case {
        GroupMembership membership;
        mode_t mode;
        const char* chinese;
        const char* english;
    };
    const Case cases[] = {
        {GroupMembership::InSession, 0660,
         "所有者 root, 组 dialout, 权限 crw-rw----; 你在组 dialout 中, 但访问仍被拒绝 "
         "(访问控制列表或安全模块?)",
         "owner root, group dialout, mode crw-rw----; you are in group dialout, yet access is refused (an "
         "access "
         "control list or a security module?)"},
        {GroupMembership::InSession, 0600,
         "所有者 root, 组 dialout, 权限 crw-------; 你在组 dialout 中, 但该组不能读写它",
         "owner root, group dialout, mode crw-------; you are in group dialout, but that group may not read "
         "and "
         "write it"},
        {GroupMembership::AfterLoggingInAgain, 0660,
         "所有者 root, 组 dialout, 权限 crw-rw----; 重新登录后你才在组 dialout 中 "
         "(本次会话开始于你被加入该组之前)",
         "owner root, group dialout, mode crw-rw----; you are in group dialout only after logging in again "
         "(this "
         "session began before you were added to it)"},
        {GroupMembership::NotMember, 0660,
         "所有者 root, 组 dialout, 权限 crw-rw----; 你不在组 dialout 中: 运行 sudo usermod -aG dialout "
         "$USER, 然后重新登录",
         "owner root, group dialout, mode crw-rw----; you are not in group dialout: run sudo usermod -aG "
         "dialout "
         "$USER, then log in again"},
        {GroupMembership::NotMember, 0600, "所有者 root, 组 dialout, 权限 crw-------; 你不在组 dialout 中",
         "owner root, group dialout, mode crw-------; you are not in group dialout"},
    };
    for (const Case& c : cases) {
        DeviceAccess access;
        access.m_bExists = true;
        access.m_strOwner = "root";
        access.m_strGroup = "dialout";
        access.m_mode = S_IFCHR | c.mode;
        access.m_groupMembership = c.membership;
        EXPECT_EQ(DescribeDeviceAccess(access), c.chinese);
        // Made inside the loop, it switches only the second call to English; the next pass's first
        // call expects Chinese again.
        const tests::support::EnglishTexts english;
        EXPECT_EQ(DescribeDeviceAccess(access), c.english);
    }
}

}  // namespace kivrel::platform::ports

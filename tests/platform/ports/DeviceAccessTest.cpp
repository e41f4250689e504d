#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/ports/DeviceAccess.h"

namespace kivrel::platform::ports {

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
    access.m_mode = S_IFCHR | 0660;
    access.m_groupMembership = GroupMembership::AfterLoggingInAgain;
    EXPECT_EQ(DescribeDeviceAccess(access),
              "所有者 root, 组 dialout, 权限 crw-rw----; 重新登录后你才在组 dialout 中 "
              "(本次会话开始于你被加入该组之前)");
}

}  // namespace kivrel::platform::ports

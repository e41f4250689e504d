#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace kivrel::platform::ports {

// Who may open a device node, and why the current user may not: for the messages that explain a
// refused port and for kivrel-ports.

/// Whether the user belongs to a group, as the running session sees it and as the group database
/// says: a user added to a group is in it only after logging in again.
enum class GroupMembership {
    InSession,            // the session has the group now
    AfterLoggingInAgain,  // the database lists the user, the session does not have it yet
    NotMember,
};

/// The membership in gid of a user with the given name and primary group, given the session's
/// groups (getgroups) and the group's member names from the group database.
GroupMembership MembershipOf(gid_t gid, const std::vector<gid_t>& sessionGroups, const std::string& userName,
                             gid_t primaryGid, const std::vector<std::string>& databaseMembers);

struct DeviceAccess {
    bool m_bExists = false;
    bool m_bCanReadWrite = false;  // access(R_OK | W_OK)
    std::string m_strOwner;        // user name, else the number
    std::string m_strGroup;        // group name, else the number
    mode_t m_mode = 0;             // st_mode, type bits included
    GroupMembership m_groupMembership = GroupMembership::NotMember;
};

/// Any thread. Looks at path without opening it: stat, access and the current user's groups.
DeviceAccess ExamineDeviceAccess(const std::string& path);

/// "crw-rw----" for mode.
std::string ModeText(mode_t mode);

/// One line about why the current user may not open the device, e.g. "所有者 root, 组 dialout, 权限
/// crw-rw----; 你不在组 dialout 中: ...".
std::string DescribeDeviceAccess(const DeviceAccess& access);

}  // namespace kivrel::platform::ports

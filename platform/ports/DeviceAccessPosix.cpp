/*
 * Inspects a device node without opening it: ExamineDeviceAccess stats it, asks access() for read
 * and write, names owner and group, and has MembershipOf weigh the session's groups against the
 * group database; DescribeDeviceAccess turns that result and the mode bits into one localised
 * sentence.
 */
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "configurator/core/DiagnosisTexts.h"
#include "platform/locale/Placeholders.h"
#include "platform/ports/DeviceAccess.h"

namespace kivrel::platform::ports {

namespace {

// An owner with no user entry shows as its number, e.g. "1001"; GroupName below does the same for
// groups.
std::string UserName(uid_t uid) {
    const passwd* pw = getpwuid(uid);
    return pw != nullptr ? pw->pw_name : std::to_string(uid);
}

std::string GroupName(gid_t gid) {
    const group* gr = getgrgid(gid);
    return gr != nullptr ? gr->gr_name : std::to_string(gid);
}

// The first call only counts; a failed second call yields an empty list rather than a negative
// size, and the effective group is added because getgroups need not report it.
std::vector<gid_t> SessionGroups() {
    std::vector<gid_t> groups(static_cast<size_t>(std::max(getgroups(0, nullptr), 0)));
    const int count = getgroups(static_cast<int>(groups.size()), groups.data());
    groups.resize(static_cast<size_t>(std::max(count, 0)));
    groups.push_back(getegid());
    return groups;
}

// The database entry usually lists supplementary members only, which is why MembershipOf also
// compares the primary group.
std::vector<std::string> DatabaseMembers(gid_t gid) {
    std::vector<std::string> members;
    if (const group* gr = getgrgid(gid)) {
        for (char** name = gr->gr_mem; name != nullptr && *name != nullptr; ++name)
            members.emplace_back(*name);
    }
    return members;
}

}  // namespace

GroupMembership MembershipOf(gid_t gid, const std::vector<gid_t>& sessionGroups, const std::string& userName,
                             gid_t primaryGid, const std::vector<std::string>& databaseMembers) {
    // The session decides first: a group the process already has counts even if the database no
    // longer names the user.
    if (std::find(sessionGroups.begin(), sessionGroups.end(), gid) != sessionGroups.end()) {
        return GroupMembership::InSession;
    }
    const bool listed =
        std::find(databaseMembers.begin(), databaseMembers.end(), userName) != databaseMembers.end();
    return listed || primaryGid == gid ? GroupMembership::AfterLoggingInAgain : GroupMembership::NotMember;
}

DeviceAccess ExamineDeviceAccess(const std::string& path) {
    DeviceAccess access;
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return access;
    access.m_bExists = true;
    access.m_bCanReadWrite = ::access(path.c_str(), R_OK | W_OK) == 0;
    access.m_strOwner = UserName(st.st_uid);
    access.m_strGroup = GroupName(st.st_gid);
    access.m_mode = st.st_mode;
    const uid_t uid = geteuid();
    const passwd* pw = getpwuid(uid);
    access.m_groupMembership =
        MembershipOf(st.st_gid, SessionGroups(), UserName(uid), pw != nullptr ? pw->pw_gid : getegid(),
                     DatabaseMembers(st.st_gid));
    return access;
}

std::string ModeText(mode_t mode) {
    // Any type other than character device, folder and link, a block device included, shows "-".
    std::string text = S_ISCHR(mode) ? "c" : S_ISDIR(mode) ? "d" : S_ISLNK(mode) ? "l" : "-";
    const char letters[] = "rwx";
    // Bits 8 down to 0 are owner, group and other rwx; (8 - bit) % 3 picks the letter, so mode
    // 020660 gives "crw-rw----".
    for (int bit = 8; bit >= 0; --bit) text += (mode & (1u << bit)) != 0 ? letters[(8 - bit) % 3] : '-';
    return text;
}

std::string DescribeDeviceAccess(const DeviceAccess& access) {
    using namespace configurator::core::diagnosis_text;
    using locale::FillPlaceholders;
    using locale::Tr;
    const std::string& group = access.m_strGroup;
    std::string text =
        FillPlaceholders(Tr(kOwnerGroupMode), {access.m_strOwner, group, ModeText(access.m_mode)}) + "; ";
    // Only read and write together let group members open the port.
    const bool groupMayUse = (access.m_mode & S_IRGRP) != 0 && (access.m_mode & S_IWGRP) != 0;
    switch (access.m_groupMembership) {
        case GroupMembership::InSession:
            text += FillPlaceholders(Tr(groupMayUse ? kInGroupYetRefused : kInGroupGroupMayNot), {group});
            break;
        case GroupMembership::AfterLoggingInAgain:
            text += FillPlaceholders(Tr(kInGroupAfterLogin), {group});
            break;
        case GroupMembership::NotMember:
            text += FillPlaceholders(Tr(kNotInGroup), {group});
            // Joining is suggested only when membership would actually give access.
            if (groupMayUse) text += FillPlaceholders(Tr(kJoinGroup), {group});
            break;
    }
    return text;
}

}  // namespace kivrel::platform::ports

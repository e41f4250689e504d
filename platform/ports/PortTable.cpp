/*
 * Builds and prints the table of serial ports. BuildPortTable adds to each SerialInfo its by-id
 * link name, an access summary from ExamineDeviceAccess and a mark on the port FindPortNumber
 * picks for the given ids; FormatPortTable lays the rows out in padded columns and ends with a
 * line naming the picked port or saying none was found.
 */
#include "platform/ports/PortTable.h"

#include <algorithm>
#include <system_error>

#include "platform/ports/DeviceAccess.h"
#include "platform/ports/UsbId.h"

namespace kivrel::platform::ports {

namespace fs = std::filesystem;

namespace {

// Both the device and each link are resolved, so a match holds even when the device path is itself
// a link; the first match in directory order wins, and "-" means none or an error.
std::string ByIdName(const fs::path& device, const fs::path& byIdFolder) {
    std::error_code ec;
    const fs::path target = fs::weakly_canonical(device, ec);
    if (ec) return "-";
    for (fs::directory_iterator link(byIdFolder, ec), end; !ec && link != end; link.increment(ec)) {
        std::error_code linkError;
        if (fs::weakly_canonical(link->path(), linkError) == target && !linkError) {
            return link->path().filename().string();
        }
    }
    return "-";
}

std::string AccessText(const std::string& device) {
    const DeviceAccess access = ExamineDeviceAccess(device);
    // These short texts are fixed English, unlike the localised sentence of DescribeDeviceAccess.
    if (!access.m_bExists) return "missing";
    if (access.m_bCanReadWrite) return "yes";
    switch (access.m_groupMembership) {
        case GroupMembership::InSession:
            return "no (group " + access.m_strGroup + " may not read and write)";
        case GroupMembership::AfterLoggingInAgain:
            return "no (group " + access.m_strGroup + " after logging in again)";
        case GroupMembership::NotMember:
            break;
    }
    return "no (not in group " + access.m_strGroup + ")";
}

std::string IdsText(const std::string& vid, const std::string& pid) {
    // "-" only when both ids are empty; with just one empty the colon still shows, as "<vid>:".
    return vid.empty() && pid.empty() ? "-" : vid + ":" + pid;
}

}  // namespace

std::vector<PortTableRow> BuildPortTable(const std::vector<SerialInfo>& ports, const fs::path& byIdFolder,
                                         const std::string& vid, const std::string& pid) {
    // Each row whose port number equals this one gets the "*" mark.
    const int picked = FindPortNumber(ports, vid, pid);
    std::vector<PortTableRow> rows;
    for (const SerialInfo& info : ports) {
        rows.push_back({info.m_nPort, info.m_strDevicePath, ByIdName(info.m_strDevicePath, byIdFolder),
                        IdsText(info.m_strVid, info.m_strPid), info.m_strDeviceDesc,
                        AccessText(info.m_strDevicePath), info.m_nPort == picked});
    }
    return rows;
}

std::string FormatPortTable(const std::vector<PortTableRow>& rows, const std::string& vid,
                            const std::string& pid) {
    std::vector<std::vector<std::string>> cells = {
        {"", "PORT", "DEVICE", "BY-ID", "USB", "CAN OPEN", "DESCRIPTION"}};
    for (const PortTableRow& row : rows) {
        cells.push_back({row.m_bPicked ? "*" : "", "COM" + std::to_string(row.m_nPort), row.m_strDevicePath,
                         row.m_strById, row.m_strIds, row.m_strAccess, row.m_strDescription});
    }
    // Widths include the header row, so "PORT" (4) beside "COM10" (5) is padded to 5 plus the
    // two-space gap.
    std::vector<size_t> widths(cells.front().size(), 0);
    for (const auto& line : cells) {
        for (size_t i = 0; i < line.size(); ++i) widths[i] = std::max(widths[i], line[i].size());
    }
    std::string text;
    for (const auto& line : cells) {
        std::string out;
        for (size_t i = 0; i < line.size(); ++i) {
            out += line[i];
            if (i + 1 < line.size()) out += std::string(widths[i] - line[i].size() + 2, ' ');
        }
        // Every cell but the last is padded, so a row with an empty description ends in spaces;
        // they are cut here.
        out.erase(out.find_last_not_of(' ') + 1);
        text += out + "\n";
    }
    const std::string ids = NormalizeUsbId(vid) + ":" + NormalizeUsbId(pid);
    const auto pick =
        std::find_if(rows.begin(), rows.end(), [](const PortTableRow& row) { return row.m_bPicked; });
    // With no rows the header is dropped, but the closing line about the picked port is still
    // appended.
    if (rows.empty()) text = "No serial ports.\n";
    text += pick == rows.end() ? "KivrelBaseMainPC would find no port with the USB ids " + ids + ".\n"
                               : "* KivrelBaseMainPC would connect to COM" + std::to_string(pick->m_nPort) +
                                     " (USB ids " + ids + ").\n";
    return text;
}

}  // namespace kivrel::platform::ports

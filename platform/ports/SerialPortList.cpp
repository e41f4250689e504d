/*
 * Merges the port map with the scanned devices into the COM port list. Map entries come first and
 * keep their own numbers. When the map allows it, scanned devices fill the numbers still free.
 * Paths are compared after resolving links, so a map entry given as a by-id link hides the ttyUSB
 * node it leads to.
 */
#include "platform/ports/SerialPortList.h"

#include <algorithm>
#include <set>
#include <string>
#include <system_error>

namespace kivrel::platform::ports {

namespace fs = std::filesystem;

namespace {

// The names are derived from number. For example, 3 with device /dev/ttyUSB0 and no description
// gives "COM3" and "/dev/ttyUSB0 (COM3)".
SerialInfo MakeInfo(int number, const std::string& device, const std::string& vid, const std::string& pid,
                    const std::string& description) {
    SerialInfo info;
    info.m_strVid = vid;
    info.m_strPid = pid;
    info.m_nPort = number;
    info.m_strDevicePath = device;
    info.m_strPortName = "COM" + std::to_string(number);
    // A hand-made entry without a description is still told apart by its device.
    info.m_strDeviceDesc = description.empty() ? device : description;
    info.m_strFriendlyName = info.m_strDeviceDesc + " (" + info.m_strPortName + ")";
    return info;
}

// Where a path finally leads, so that a mapped /dev/serial/by-id/... link names its ttyUSB node.
fs::path Resolved(const fs::path& path) {
    std::error_code ec;
    fs::path resolved = fs::weakly_canonical(path, ec);
    // When resolving fails, lexical normalization still makes "/dev/./ttyUSB0" equal to
    // "/dev/ttyUSB0".
    return ec ? path.lexically_normal() : resolved;
}

}  // namespace

std::vector<SerialInfo> BuildSerialPortList(const PortMap& map, const std::vector<FoundSerialDevice>& found) {
    std::vector<SerialInfo> list;
    // taken holds every number in use. Map entries sharing a number are all listed anyway.
    std::set<int> taken;
    std::set<fs::path> mappedDevices;
    for (const PortMapEntry& entry : map.m_ports) {
        list.push_back(MakeInfo(entry.m_nPort, entry.m_strDevicePath, entry.m_strVid, entry.m_strPid,
                                entry.m_strDeviceDesc));
        taken.insert(entry.m_nPort);
        mappedDevices.insert(Resolved(entry.m_strDevicePath));
    }
    if (!map.m_bAutomatic) return list;
    // next only grows and is never reset. If the map takes 1 and 3, three new devices get 2, 4 and
    // 5.
    int next = 1;
    for (const FoundSerialDevice& device : found) {
        // A device the map already names, directly or through a link, gets no second entry.
        if (mappedDevices.count(Resolved(device.m_devicePath)) != 0) continue;
        while (taken.count(next) != 0) ++next;
        list.push_back(MakeInfo(next, device.m_devicePath.string(), device.m_strVid, device.m_strPid,
                                device.m_strDeviceDesc));
        taken.insert(next);
    }
    return list;
}

std::vector<SerialInfo> ListSerialPorts(const fs::path& mapFile, const SerialDeviceRoots& roots) {
    const PortMap map = ReadPortMap(mapFile);
    return BuildSerialPortList(
        map, map.m_bAutomatic ? ScanSerialDevices(roots) : std::vector<FoundSerialDevice>{});
}

}  // namespace kivrel::platform::ports

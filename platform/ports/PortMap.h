#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace kivrel::platform::ports {

// The port map file: COM numbers given to devices by hand (the simulator and the tests register
// their pseudo-terminals there), in the profile format.
//   [Ports]      Automatic=0 leaves out the devices found on the machine
//   [COM<n>]     device=<path>, optional vid=<hex>, pid=<hex>, description=<text>
struct PortMapEntry {
    int m_nPort = 0;
    std::string m_strDevicePath;
    std::string m_strVid;  // normalised: 4 lower-case hex digits or empty
    std::string m_strPid;  // normalised: 4 lower-case hex digits or empty
    std::string m_strDeviceDesc;
};

struct PortMap {
    bool m_bAutomatic = true;
    std::vector<PortMapEntry> m_ports;  // file order; each COM number once
};

/// Any thread. The map in file, from one reading of it; a missing or unreadable file (also one that is
/// not a regular file or far too large) gives no entries and automatic ports.
/// Sections that are not COM<n> with n >= 1, or that name no device, are left out; of two sections
/// with the same number the first counts.
PortMap ReadPortMap(const std::filesystem::path& file);

}  // namespace kivrel::platform::ports

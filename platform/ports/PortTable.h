#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "platform/ports/SerialPortDiscovery.h"

namespace kivrel::platform::ports {

// The table that kivrel-ports prints: the COM ports the programs see, with what a user needs to
// tell them apart and to know whether they can be opened.
struct PortTableRow {
    int m_nPort = 0;
    std::string m_strDevicePath;
    std::string m_strById;  // the /dev/serial/by-id name of the device, "-" when there is none
    std::string m_strIds;   // "vid:pid", "-" when not a USB device
    std::string m_strDescription;
    std::string m_strAccess;  // "yes", "no: ..." or "missing"
    bool m_bPicked = false;   // the port the base configurator would connect to
};

/// Window thread. One row per port in list order; byIdFolder is normally /dev/serial/by-id. The
/// picked row is the one FindPortNumber gives for vid and pid. Nothing is opened.
std::vector<PortTableRow> BuildPortTable(const std::vector<SerialInfo>& ports,
                                         const std::filesystem::path& byIdFolder, const std::string& vid,
                                         const std::string& pid);

/// The rows as aligned text columns under a header, the picked one marked with "*", then a line
/// that names the ids looked for and the pick (or that nothing matches).
std::string FormatPortTable(const std::vector<PortTableRow>& rows, const std::string& vid,
                            const std::string& pid);

}  // namespace kivrel::platform::ports

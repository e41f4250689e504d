/*
 * Reads the port map profile once and turns its COM<n> sections into entries in file order,
 * normalising USB ids and keeping each port number only once.
 */
#include "platform/ports/PortMap.h"

#include <cctype>
#include <climits>
#include <string_view>
#include <unordered_set>

#include "platform/ports/UsbId.h"
#include "platform/profile/ProfileSnapshot.h"
#include "platform/profile/TextToNumber.h"

namespace kivrel::platform::ports {

namespace {

// "COM7" or "com7" gives 7; anything else (also COM0, COM07x, an overflow) gives 0.
int PortNumberOfSection(std::string_view section) {
    // Three letters plus one to nine digits; any other length is rejected before parsing.
    if (section.size() < 4 || section.size() > 12) return 0;
    for (size_t i = 0; i < 3; ++i) {
        if (std::toupper(static_cast<unsigned char>(section[i])) != "COM"[i]) return 0;
    }
    long number = 0;
    for (char c : section.substr(3)) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
        // E.g. "com12" gives 1 and then 12; a non-digit anywhere, as in "COM7a", gives 0.
        number = number * 10 + (c - '0');
        if (number > INT_MAX) return 0;
    }
    return static_cast<int>(number);
}

}  // namespace

PortMap ReadPortMap(const std::filesystem::path& file) {
    const platform::profile::ProfileSnapshot profile(file);
    PortMap map;
    // With no Automatic key under [Ports], the default "1" keeps automatic ports on.
    map.m_bAutomatic = platform::profile::DecimalToInt(profile.Value("Ports", "Automatic", "1")) != 0;
    std::unordered_set<int> taken;
    for (const std::string& section : profile.SectionNames()) {
        PortMapEntry entry;
        entry.m_nPort = PortNumberOfSection(section);
        if (entry.m_nPort <= 0) continue;
        if (taken.count(entry.m_nPort) != 0) continue;
        entry.m_strDevicePath = profile.Value(section, "device", "");
        if (entry.m_strDevicePath.empty()) continue;
        // A number is taken only once its section names a device, so a deviceless [COM3] does not
        // hide a later [com3] that names one.
        taken.insert(entry.m_nPort);
        entry.m_strVid = NormalizeUsbId(profile.Value(section, "vid", ""));
        entry.m_strPid = NormalizeUsbId(profile.Value(section, "pid", ""));
        entry.m_strDeviceDesc = profile.Value(section, "description", "");
        map.m_ports.push_back(std::move(entry));
    }
    return map;
}

}  // namespace kivrel::platform::ports

/*
 * Answers port questions from a freshly built port list on every call. EnumSerialPorts rebuilds
 * the list from the map file that PortMapPath names and from the default sysfs and dev roots. The
 * lookups by COM number, by name or by USB ids then search that list. Nothing is cached, so each
 * DevicePathOfComPort or ComPortNamesSorted call reads the map and rescans the devices again.
 */
#include "platform/ports/SerialPortDiscovery.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "platform/ports/SerialPortList.h"
#include "platform/profile/TextToNumber.h"

namespace kivrel::platform::ports {

namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable reads the same as one set to empty text.
    return value != nullptr ? value : "";
}

}  // namespace

bool EnumSerialPorts(std::vector<SerialInfo>& list) {
    list = ListSerialPorts(PortMapPath(), SerialDeviceRoots{});
    return true;
}

int FindPortNumber(const std::vector<SerialInfo>& list, const std::string& vid, const std::string& pid) {
    std::string lowerVid = vid;
    std::string lowerPid = pid;
    // Case is the only difference allowed. "1A86" matches a record's "1a86", but "0x1a86" or "1a86
    // " never does, because nothing is trimmed or padded here.
    for (std::string* text : {&lowerVid, &lowerPid}) {
        std::transform(text->begin(), text->end(), text->begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    }
    int result = -1;
    if (lowerVid.empty() || lowerPid.empty()) return result;
    // No early exit: of several matching converters the one listed last is chosen.
    for (const SerialInfo& info : list) {
        if (info.m_strVid == lowerVid && info.m_strPid == lowerPid) result = info.m_nPort;
    }
    return result;
}

std::string DevicePathOfComPort(int number) {
    // Zero and negative numbers return empty without a scan.
    if (number <= 0) return {};
    std::vector<SerialInfo> list;
    EnumSerialPorts(list);
    const auto it = std::find_if(list.begin(), list.end(),
                                 [&](const SerialInfo& info) { return info.m_nPort == number; });
    return it != list.end() ? it->m_strDevicePath : std::string();
}

std::vector<std::string> ComPortNamesSorted() {
    std::vector<SerialInfo> list;
    EnumSerialPorts(list);
    std::vector<std::string> names;
    for (const SerialInfo& info : list) names.push_back(info.m_strPortName);
    std::sort(names.begin(), names.end());
    return names;
}

int ComNumberFromName(const std::string& name) {
    if (name.size() < 4) return 0;
    // The first three characters are skipped whatever they are, so "TTY5" also gives 5.
    return platform::profile::DecimalToInt(std::string_view(name).substr(3));
}

std::string PortMapPath() {
    const std::string explicitMap = Environment("KIVREL_PORT_MAP");
    if (!explicitMap.empty()) return explicitMap;
    // A relative XDG_CONFIG_HOME is invalid and ignored, as the XDG base directory rules say.
    const std::string configHome = Environment("XDG_CONFIG_HOME");
    if (!configHome.empty() && configHome.front() == '/') return configHome + "/kivrel/ports.ini";
    const std::string home = Environment("HOME");
    if (!home.empty()) return home + "/.config/kivrel/ports.ini";
    // With neither variable set nor HOME, the result is empty.
    return {};
}

}  // namespace kivrel::platform::ports

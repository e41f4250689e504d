#pragma once
#include <string>
#include <vector>

namespace kivrel::platform::ports {

// Serial ports as the programs see them: COM numbers mapped to devices by the port map file
// (KIVREL_PORT_MAP, else $XDG_CONFIG_HOME/kivrel/ports.ini) and by automatic entries for the
// ttyS/ttyUSB/ttyACM devices present.
struct SerialInfo {
    std::string m_strVid;           // 4-digit lower-case hex, empty when not a USB device
    std::string m_strPid;           // 4-digit lower-case hex, empty when not a USB device
    int m_nPort = 0;                // the COM number
    std::string m_strDevicePath;    // the device node, e.g. /dev/ttyUSB0
    std::string m_strPortName;      // "COM<n>"
    std::string m_strDeviceDesc;    // description
    std::string m_strFriendlyName;  // "<description> (COM<n>)"
};

/// Window thread. Empties list, then fills it with the present ports in a stable order. Always true.
bool EnumSerialPorts(std::vector<SerialInfo>& list);

/// The COM number of the last record whose ids equal vid and pid lower-cased, or -1. Empty never matches.
int FindPortNumber(const std::vector<SerialInfo>& list, const std::string& vid, const std::string& pid);

/// The device node of COM<number>, or empty when there is no such port.
std::string DevicePathOfComPort(int number);

/// The port names ("COM3", "COM10", ...) of the present ports, sorted as text (COM10 before COM3).
std::vector<std::string> ComPortNamesSorted();

/// The port number in a port name: the text from its fourth character on, read as a decimal
/// integer (COM12 gives 12; shorter than four characters or no digits gives 0).
int ComNumberFromName(const std::string& name);

/// The path of the port map file that the programs and the simulator share.
std::string PortMapPath();

}  // namespace kivrel::platform::ports

#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace kivrel::platform::ports {

// The serial devices present on the machine, found through sysfs without opening any of them.
// The roots can be moved so that a test builds a fake tree in a temporary folder.
struct SerialDeviceRoots {
    std::filesystem::path m_sysfs = "/sys";
    std::filesystem::path m_dev = "/dev";
};

struct FoundSerialDevice {
    std::filesystem::path m_devicePath;  // <dev>/ttyUSB0
    std::string m_strVid;                // 4 lower-case hex digits, empty when not a USB device
    std::string m_strPid;
    std::string m_strDeviceDesc;  // the USB product string, else the driver's name
};

/// Window thread. The ttyS, ttyUSB and ttyACM nodes of the dev root that have a device behind them,
/// ttyS first, then ttyUSB, then ttyACM, each by ascending index. A ttyS node counts only when its
/// driver is bound and its UART type (sysfs "type") is not 0 (unknown): the kernel creates phantom
/// ttyS nodes for ports that are not there.
std::vector<FoundSerialDevice> ScanSerialDevices(const SerialDeviceRoots& roots);

}  // namespace kivrel::platform::ports

#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kivrel::sim::devices {

// The emulated gamepad as udev and libusb see it: a full-speed device on bus 1 with one
// configuration, HID interface 0 and the interrupt endpoints 0x81 (IN) and 0x01 (OUT).
struct GamepadUsbDevice {
    static constexpr uint8_t kInterface = 0;
    static constexpr uint8_t kEndpointIn = 0x81;
    static constexpr uint8_t kEndpointOut = 0x01;

    /// Device descriptor followed by the whole configuration, as sysfs "descriptors" holds them.
    static std::vector<uint8_t> Descriptors(uint16_t vid, uint16_t pid);
    /// The path under /sys of the device on a port of bus 1's root hub (counted from 0), as udev
    /// names it, e.g. /devices/pci0000:00/0000:00:14.0/usb1/1-1 for port 0.
    static std::string SysPath(int port);
    /// The device node for a device number on bus 1, e.g. /dev/bus/usb/001/002.
    static std::string DevNode(int devnum);
    /// The device on port in umockdev's record format, for umockdev_testbed_add_from_string.
    static std::string UdevRecord(uint16_t vid, uint16_t pid, int port, int devnum);
};

}  // namespace kivrel::sim::devices

#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kivrel::sim::devices {

// The emulated gamepad as udev and libusb see it: one full-speed device on bus 1 with one
// configuration, HID interface 0 and the interrupt endpoints 0x81 (IN) and 0x01 (OUT).
struct GamepadUsbDevice {
    /// The device path under /sys, as udev names it.
    static constexpr const char* kSysPath = "/devices/pci0000:00/0000:00:14.0/usb1/1-1";
    static constexpr uint8_t kInterface = 0;
    static constexpr uint8_t kEndpointIn = 0x81;
    static constexpr uint8_t kEndpointOut = 0x01;

    /// Device descriptor followed by the whole configuration, as sysfs "descriptors" holds them.
    static std::vector<uint8_t> Descriptors(uint16_t vid, uint16_t pid);
    /// The device node for a device number on bus 1, e.g. /dev/bus/usb/001/002.
    static std::string DevNode(int devnum);
    /// The device in umockdev's record format, for umockdev_testbed_add_from_string.
    static std::string UdevRecord(uint16_t vid, uint16_t pid, int devnum);
};

}  // namespace kivrel::sim::devices

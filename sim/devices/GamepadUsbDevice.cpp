/*
 * Produces the bytes and text that describe the emulated gamepad to a umockdev testbed.
 * Descriptors returns the raw descriptor block. UdevRecord hex-encodes that block and joins it
 * with the sysfs path from SysPath, the node from DevNode and the vendor and product ids into one
 * record string. Every function is static and keeps no state.
 */
#include "sim/devices/GamepadUsbDevice.h"

#include <cstdio>

namespace kivrel::sim::devices {

std::vector<uint8_t> GamepadUsbDevice::Descriptors(uint16_t vid, uint16_t pid) {
    // Multi-byte descriptor fields are little-endian, so a vid of 0x0abc is stored as bytes bc 0a.
    const auto lo = [](uint16_t v) { return static_cast<uint8_t>(v & 0xFF); };
    const auto hi = [](uint16_t v) { return static_cast<uint8_t>(v >> 8); };
    // 18 device bytes plus the 41 configuration bytes make 59 in all; the 41 counted in the
    // configuration header must stay equal to 9+9+9+7+7.
    return {
        // Device: USB 2.0, class per interface, 64-byte control endpoint, one configuration.
        18,
        0x01,
        0x00,
        0x02,
        0x00,
        0x00,
        0x00,
        64,
        lo(vid),
        hi(vid),
        lo(pid),
        hi(pid),
        0x00,
        0x01,
        0,
        0,
        0,
        1,
        // Configuration 1: 41 bytes in all, one interface, bus powered, 100 mA.
        9,
        0x02,
        41,
        0,
        1,
        1,
        0,
        0x80,
        50,
        // Interface 0: HID, no boot protocol, two endpoints.
        9,
        0x04,
        kInterface,
        0,
        2,
        0x03,
        0x00,
        0x00,
        0,
        // HID 1.11, one report descriptor of 34 bytes.
        9,
        0x21,
        0x11,
        0x01,
        0x00,
        1,
        0x22,
        34,
        0,
        // Interrupt IN and OUT, 64-byte packets, every frame.
        7,
        0x05,
        kEndpointIn,
        0x03,
        64,
        0,
        1,
        7,
        0x05,
        kEndpointOut,
        0x03,
        64,
        0,
        1,
    };
}

std::string GamepadUsbDevice::SysPath(int port) {
    return "/devices/pci0000:00/0000:00:14.0/usb1/1-" + std::to_string(port + 1);
}

std::string GamepadUsbDevice::DevNode(int devnum) {
    char node[32];
    // %03d pads to three digits, so devnum 12 gives /dev/bus/usb/001/012.
    std::snprintf(node, sizeof node, "/dev/bus/usb/001/%03d", devnum);
    return node;
}

std::string GamepadUsbDevice::UdevRecord(uint16_t vid, uint16_t pid, int port, int devnum) {
    std::string hex;
    char byte[4];
    for (uint8_t b : Descriptors(vid, pid)) {
        // Each byte becomes two lowercase hex digits; byte[4] holds the two digits and the
        // terminator.
        std::snprintf(byte, sizeof byte, "%02x", b);
        hex += byte;
    }
    const std::string node = DevNode(devnum);
    char text[512];
    // PRODUCT uses unpadded hex and idVendor uses four digits, so vid 0x0abc appears as abc and
    // 0abc; N: skips the "/dev/" prefix of the node, and dev= takes devnum - 1, so devnum 2 gives
    // 189:1.
    std::snprintf(text, sizeof text,
                  "P: %s\nN: %s\nE: DEVNAME=%s\nE: DEVTYPE=usb_device\nE: SUBSYSTEM=usb\n"
                  "E: PRODUCT=%x/%x/100\nE: BUSNUM=001\nE: DEVNUM=%03d\n"
                  "A: busnum=1\nA: devnum=%d\nA: speed=12\nA: dev=189:%d\n"
                  "A: idVendor=%04x\nA: idProduct=%04x\nA: bConfigurationValue=1\nA: bNumConfigurations=1\n",
                  SysPath(port).c_str(), node.c_str() + 5, node.c_str(), vid, pid, devnum, devnum, devnum - 1,
                  vid, pid);
    // The 118 hex digits of the 59 descriptor bytes are appended here, outside the fixed 512-byte
    // buffer.
    return std::string(text) + "H: descriptors=" + hex + "\n";
}

}  // namespace kivrel::sim::devices

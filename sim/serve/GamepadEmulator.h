#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kivrel::sim::serve {

// The remote controller's USB gamepad, emulated with umockdev for programs and tests that use
// the real libusb-1.0 on a machine without a USB bus. A program sees one full-speed device on
// bus 1 (vendor and product of the options) with HID interface 0 and the interrupt endpoints
// 0x81 (input reports) and 0x01 (output reports), and talks to it with plain libusb calls.
// The bus has a second port, empty until a second gamepad with the same ids is plugged into it:
// two such devices differ only by their device numbers, as on a real bus.
//
// The process must run under umockdev's preload library (umockdev-wrapper, LD_PRELOAD, or the
// test helper of tests/CMakeLists.txt), and Start must come before the process's first
// libusb_init: libusb's device monitor binds to the testbed only then. One emulator per process.
//
// Threads: construct, Start and destroy on one thread that is not a libusb callback; every
// other member function may be called from any thread.
class GamepadEmulator {
public:
    struct Options {
        uint16_t vid = 0xCEEA;
        uint16_t pid = 0x3B5D;
        /// Input reports wait for IN transfers up to this many; then the oldest is dropped.
        size_t maxQueuedReports = 64;
    };
    /// Ports of the bus: Start plugs the gamepad into port 0; port 1 stays empty until Replug(1).
    static constexpr int kPorts = 2;
    struct OutputReport {
        double t = 0;  ///< seconds since Start
        std::vector<uint8_t> bytes;
    };

    GamepadEmulator();
    explicit GamepadEmulator(Options options);
    /// Unplugs the device if it is plugged and removes the testbed.
    ~GamepadEmulator();
    GamepadEmulator(const GamepadEmulator&) = delete;
    GamepadEmulator& operator=(const GamepadEmulator&) = delete;

    /// Creates the testbed and plugs the device in; false with the reason in error.
    bool Start(std::string& error);
    /// Delivered to the next IN transfer on 0x81 of the gamepad on port, one report per transfer,
    /// in queueing order.
    void QueueInputReport(std::vector<uint8_t> report, int port = 0);
    /// Every OUT transfer on 0x01 of the gamepad on port so far, in order.
    std::vector<OutputReport> OutputReports(int port = 0) const;
    /// From now on also writes each output report of port 0 as a JSON line
    /// {"t": seconds, "hex": "0102…"} to path (started afresh); false with the reason when it
    /// cannot be opened.
    bool SetLogFile(const std::string& path, std::string& error);

    /// The gamepad on port goes: its pending transfers end with -ESHUTDOWN (libusb:
    /// LIBUSB_ERROR_NO_DEVICE), later calls on its open handles fail with ENODEV, then udev and
    /// libusb's hotplug hear of the removal.
    void Unplug(int port = 0);
    /// A gamepad is plugged into port (again) under a new device number; udev and hotplug hear "add".
    void Replug(int port = 0);
    bool IsPlugged(int port = 0) const;

    /// Whether this process runs under umockdev's preload library.
    static bool IsPreloaded();

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace kivrel::sim::serve

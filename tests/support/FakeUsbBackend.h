#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <set>
#include <vector>

#include "platform/usb/UsbBackend.h"

namespace kivrel::tests::support {

// A USB back end for tests, at the edge where libusb would be: one scripted gamepad whose input
// reports the test queues, which records every call and every output report, and which notes a
// transfer on a handle that is not open (or gets closed while the transfer runs). Thread-safe.
class FakeUsbBackend : public platform::usb::UsbBackend {
public:
    struct OutputReport {
        uint8_t endpoint = 0;
        std::vector<uint8_t> bytes;
        std::chrono::steady_clock::time_point at;
    };

    platform::usb::UsbContext* Init() override;
    void Exit(platform::usb::UsbContext* context) override;
    platform::usb::UsbDeviceHandle* OpenDeviceWithVidPid(platform::usb::UsbContext* context, uint16_t vid,
                                                         uint16_t pid) override;
    platform::usb::UsbResult SetAutoDetachKernelDriver(platform::usb::UsbDeviceHandle* handle,
                                                       bool enable) override;
    platform::usb::UsbResult ClaimInterface(platform::usb::UsbDeviceHandle* handle,
                                            uint8_t interfaceNumber) override;
    platform::usb::UsbResult ReleaseInterface(platform::usb::UsbDeviceHandle* handle,
                                              uint8_t interfaceNumber) override;
    void Close(platform::usb::UsbDeviceHandle* handle) override;
    /// IN: waits up to timeout for a queued report (NoDevice at once while unplugged).
    /// OUT: recorded, taking outTransferTime.
    platform::usb::UsbResult InterruptTransfer(platform::usb::UsbDeviceHandle* handle, uint8_t endpoint,
                                               uint8_t* data, int length, int& transferred,
                                               std::chrono::milliseconds timeout) override;
    std::optional<std::vector<platform::usb::UsbDeviceIds>> ListDevices(
        platform::usb::UsbContext* context) override;
    bool StartDeviceNotices(DeviceEventCallback onEvent) override;
    void StopDeviceNotices() override;

    // Scripted by the test (set before the code under test runs, or under no contention).
    std::set<int> failingInits;  // 1-based numbers of the Init calls that fail
    uint16_t vid = 0xCEEA;
    uint16_t pid = 0x3B5D;
    platform::usb::UsbResult claimResult = platform::usb::UsbResult::Ok;
    bool listFails = false;
    std::vector<platform::usb::UsbDeviceIds> otherDevices;  // listed besides the gamepad
    std::chrono::milliseconds outTransferTime{0};

    /// Any thread: the gamepad's next IN transfer returns report.
    void QueueInputReport(std::vector<uint8_t> report);
    /// Any thread: the gamepad leaves (transfers fail with NoDevice, it is not listed, opens
    /// fail) or comes back; also tells the notice callback, as the system would.
    void Unplug();
    void Replug();
    /// Any thread: a notice about some other device.
    void NotifyOtherDevice(platform::usb::UsbDeviceEvent event);

    // Recorded.
    int LiveContexts() const;
    int OpenHandles() const;
    int ClaimedInterfaces() const;
    int Opens() const;
    std::vector<std::pair<uint16_t, uint16_t>> OpenedIds() const;
    bool AutoDetachEnabled() const;
    int InTransfers() const;
    int OutTransfers() const;  // begun, whether or not ended
    std::vector<OutputReport> OutputReports() const;
    bool TransferOnClosedHandle() const;  // the fault the close handshakes exist to prevent
    bool NoticesRunning() const;

private:
    void Notify(platform::usb::UsbDeviceEvent event);

    mutable std::mutex m_mutex;
    std::condition_variable m_inputQueued;
    int m_inits = 0;
    std::set<uintptr_t> m_contexts;
    uintptr_t m_nextHandle = 0x100;
    std::set<uintptr_t> m_openHandles;
    std::set<uintptr_t> m_claimedHandles;
    int m_opens = 0;
    std::vector<std::pair<uint16_t, uint16_t>> m_openedIds;
    bool m_autoDetach = false;
    bool m_plugged = true;
    std::deque<std::vector<uint8_t>> m_inputs;
    int m_inTransfers = 0;
    int m_outTransfers = 0;
    std::vector<OutputReport> m_outputs;
    bool m_closedHandleUsed = false;
    DeviceEventCallback m_onEvent;
};

}  // namespace kivrel::tests::support

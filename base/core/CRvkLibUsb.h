#pragma once
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/usb/UsbBackend.h"

namespace kivrel::base::core {

// The remote controller's USB gamepad interface: opens the device by its ids, reads its input
// reports on a reader thread and hands each to the data callback (and tells the gone callback
// when the device has gone), and writes output reports.
//
// The device is opened once and its interface claimed once: Linux lets only one open file claim
// an interface, so the reader and the output thread share the one handle (libusb transfers on one
// handle from two threads are safe). The reader is stopped, and an output transfer in progress
// has ended, before the handle is released.
class CRvkLibUsb {
public:
    /// Reader thread: one input report of count bytes, valid only during the call.
    using DataCallback = void (*)(void* context, const uint8_t* bytes, int32_t count);
    /// Reader thread: the open device has gone; once per open.
    using GoneCallback = void (*)(void* context);

    static constexpr int kInBufferSize = 1024;
    static constexpr std::chrono::milliseconds kTransferTimeout{100};
    /// The reader's pause while the device is closed or gone, so a missing gamepad costs no CPU.
    static constexpr std::chrono::milliseconds kReaderPause{10};

    /// Window thread: two libusb contexts (presence check, device); one that fails stays null.
    explicit CRvkLibUsb(platform::usb::UsbBackend& backend);
    /// Window thread: closes the device if the owner has not, then ends both contexts.
    virtual ~CRvkLibUsb();
    CRvkLibUsb(const CRvkLibUsb&) = delete;
    CRvkLibUsb& operator=(const CRvkLibUsb&) = delete;

    /// Window thread, before the first OpenDevice: the device's ids and the callbacks.
    void Configure(uint16_t vid, uint16_t pid, DataCallback onData, GoneCallback onGone, void* context);

    /// Window thread: (re)opens the device, claims interface 0 and starts the reader. True when
    /// all of that succeeded; on false nothing stays open.
    bool OpenDevice();
    /// Window thread: false when the device was not open (nothing done); otherwise stops the reader,
    /// waits for an output transfer in progress, releases and closes the device, true.
    bool CloseDevice();
    /// Window thread: a device with the configured ids is attached.
    bool IsDevicePresent();

    /// Output thread: sends one output report on 0x01 while the device is open; false when it is
    /// not open or the transfer failed.
    bool WriteOutputReport(const uint8_t* bytes, int32_t count);

    /// Any thread: the device is open and the reader runs.
    bool IsRunning() const { return m_bRunning.load(); }
    /// Any thread: the reader found the open device gone (its handle never works again); false
    /// while nothing is open.
    bool IsDeviceGone() const { return m_bDeviceGone.load(); }
    uint16_t Vid() const { return m_nVid; }
    uint16_t Pid() const { return m_nPid; }

    /// Window thread: the user has the viewer switched on.
    bool m_bViewerOn = false;

private:
    void UsbReaderThread();
    void ReleaseDevice();

    platform::usb::UsbBackend& m_backend;
    uint16_t m_nVid = 0;
    uint16_t m_nPid = 0;
    const uint8_t m_nInterface = 0;
    const uint8_t m_nEpIn = 0x81;
    const uint8_t m_nEpOut = 0x01;
    void* m_pContext = nullptr;
    DataCallback m_pfnData = nullptr;
    GoneCallback m_pfnGone = nullptr;
    std::atomic<bool> m_bRunning{false};
    // Set by the reader when a transfer says the device has gone; cleared when the device is closed.
    std::atomic<bool> m_bDeviceGone{false};

    platform::usb::UsbContext* m_ctxEnum = nullptr;
    platform::usb::UsbContext* m_ctxDevice = nullptr;
    // Set before the reader starts and cleared only after it has stopped; the output thread
    // reaches it only under m_outMutex.
    platform::usb::UsbDeviceHandle* m_hDevice = nullptr;
    // Held by an output transfer and by the release of the handle, so neither meets the other.
    std::mutex m_outMutex;

    std::thread m_pUsbThread;
    // Stop handshake with the reader: 1 = stop asked, 2 = the reader has stopped, else run.
    std::atomic<int> m_nReaderStop{0};
    std::array<uint8_t, kInBufferSize> m_inBuffer{};
};

}  // namespace kivrel::base::core

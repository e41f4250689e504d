#pragma once
#include <atomic>
#include <thread>

#include "platform/usb/UsbBackend.h"

namespace kivrel::platform::usb {

// USB arrival and removal notices from libusb's hotplug support, in a libusb context of their
// own with a thread that handles its events: what the system's device notices were to the window.
class LibUsbDeviceNotices {
public:
    LibUsbDeviceNotices() = default;
    ~LibUsbDeviceNotices();
    LibUsbDeviceNotices(const LibUsbDeviceNotices&) = delete;
    LibUsbDeviceNotices& operator=(const LibUsbDeviceNotices&) = delete;

    /// Window thread: onEvent runs on the notice thread for every device that arrives or leaves.
    /// False (nothing started) when libusb has no hotplug support here or is already started.
    bool Start(UsbBackend::DeviceEventCallback onEvent);
    /// Window thread: returns when the notice thread has ended. Harmless when not started.
    void Stop();

    /// The notice thread, from libusb's hotplug callback.
    void Notify(UsbDeviceEvent event) { m_onEvent(event); }

private:
    void Run();

    UsbContext* m_context = nullptr;
    int m_callbackHandle = 0;
    UsbBackend::DeviceEventCallback m_onEvent;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace kivrel::platform::usb

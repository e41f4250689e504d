#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace kivrel::platform::usb {

// The few libusb-1.0 calls the gamepad viewer makes, behind an interface so that the viewer's
// open, close and thread handshakes can be tested without a device. The libusb back end
// (LibUsbBackend.h) is the only code that sees libusb itself.

/// A libusb context and an open device, opaque outside the back end.
struct UsbContext;
struct UsbDeviceHandle;

/// The outcomes the viewer tells apart; every other libusb error is Failed.
enum class UsbResult {
    Ok,
    Timeout,
    NoDevice,  // the device has gone away
    Busy,      // the interface is claimed by another program
    Failed,
};

struct UsbDeviceIds {
    uint16_t vid = 0;
    uint16_t pid = 0;
};

/// What a device notice says: a USB device arrived or left (any device: the receiver checks).
enum class UsbDeviceEvent { Arrived, Left };

class UsbBackend {
public:
    using DeviceEventCallback = std::function<void(UsbDeviceEvent)>;

    virtual ~UsbBackend() = default;

    /// libusb_init: a new context, or null when it fails.
    virtual UsbContext* Init() = 0;
    /// libusb_exit, with no handle of the context open any more.
    virtual void Exit(UsbContext* context) = 0;

    /// libusb_open_device_with_vid_pid: null when no such device can be opened.
    virtual UsbDeviceHandle* OpenDeviceWithVidPid(UsbContext* context, uint16_t vid, uint16_t pid) = 0;
    /// libusb_set_auto_detach_kernel_driver.
    virtual UsbResult SetAutoDetachKernelDriver(UsbDeviceHandle* handle, bool enable) = 0;
    virtual UsbResult ClaimInterface(UsbDeviceHandle* handle, uint8_t interfaceNumber) = 0;
    virtual UsbResult ReleaseInterface(UsbDeviceHandle* handle, uint8_t interfaceNumber) = 0;
    virtual void Close(UsbDeviceHandle* handle) = 0;
    /// libusb_interrupt_transfer; transferred is the byte count moved, also on a time-out.
    /// Safe on one handle from two threads at once.
    virtual UsbResult InterruptTransfer(UsbDeviceHandle* handle, uint8_t endpoint, uint8_t* data, int length,
                                        int& transferred, std::chrono::milliseconds timeout) = 0;

    /// libusb_get_device_list, the device descriptor of each, libusb_free_device_list (unreferencing
    /// the devices): the ids of every device attached, nothing when the list cannot be had.
    virtual std::optional<std::vector<UsbDeviceIds>> ListDevices(UsbContext* context) = 0;

    /// Any thread: from now on onEvent runs, on a thread of the back end, for every USB device that
    /// arrives or leaves. False when the system gives no such notices.
    virtual bool StartDeviceNotices(DeviceEventCallback onEvent) = 0;
    /// Returns when no onEvent runs any more and none will.
    virtual void StopDeviceNotices() = 0;
};

}  // namespace kivrel::platform::usb

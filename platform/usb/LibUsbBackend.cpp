/*
 * Implements UsbBackend on libusb-1.0 in a class that only MakeLibUsbBackend hands out. The opaque
 * UsbContext and UsbDeviceHandle pointers are the libusb pointers themselves, cast back by Native
 * on each call. ToResult folds libusb's integer errors into the few UsbResult outcomes the viewer
 * tells apart. Device notices go to a LibUsbDeviceNotices member that makes its own libusb
 * context, so notices do not depend on the context passed to the other calls.
 */
#include "platform/usb/LibUsbBackend.h"

#include <libusb.h>

#include "platform/usb/LibUsbDeviceNotices.h"

namespace kivrel::platform::usb {

namespace {

// The opaque types are never defined; each pointer handed out is a libusb pointer cast, so casting
// back is the only conversion needed.
libusb_context* Native(UsbContext* context) { return reinterpret_cast<libusb_context*>(context); }
libusb_device_handle* Native(UsbDeviceHandle* handle) {
    return reinterpret_cast<libusb_device_handle*>(handle);
}

// Any code other than these four, such as LIBUSB_ERROR_ACCESS or LIBUSB_ERROR_IO, becomes Failed.
UsbResult ToResult(int error) {
    switch (error) {
        case LIBUSB_SUCCESS:
            return UsbResult::Ok;
        case LIBUSB_ERROR_TIMEOUT:
            return UsbResult::Timeout;
        case LIBUSB_ERROR_NO_DEVICE:
            return UsbResult::NoDevice;
        case LIBUSB_ERROR_BUSY:
            return UsbResult::Busy;
        default:
            return UsbResult::Failed;
    }
}

// libusb-1.0 as it is: each call maps one to one onto the library.
class LibUsbBackend final : public UsbBackend {
public:
    UsbContext* Init() override {
        libusb_context* context = nullptr;
        // Null is the failure signal the interface promises; the libusb error code itself is
        // dropped.
        if (libusb_init(&context) != LIBUSB_SUCCESS) return nullptr;
        return reinterpret_cast<UsbContext*>(context);
    }

    void Exit(UsbContext* context) override { libusb_exit(Native(context)); }

    UsbDeviceHandle* OpenDeviceWithVidPid(UsbContext* context, uint16_t vid, uint16_t pid) override {
        return reinterpret_cast<UsbDeviceHandle*>(libusb_open_device_with_vid_pid(Native(context), vid, pid));
    }

    UsbResult SetAutoDetachKernelDriver(UsbDeviceHandle* handle, bool enable) override {
        return ToResult(libusb_set_auto_detach_kernel_driver(Native(handle), enable ? 1 : 0));
    }

    UsbResult ClaimInterface(UsbDeviceHandle* handle, uint8_t interfaceNumber) override {
        return ToResult(libusb_claim_interface(Native(handle), interfaceNumber));
    }

    UsbResult ReleaseInterface(UsbDeviceHandle* handle, uint8_t interfaceNumber) override {
        return ToResult(libusb_release_interface(Native(handle), interfaceNumber));
    }

    void Close(UsbDeviceHandle* handle) override { libusb_close(Native(handle)); }

    UsbResult InterruptTransfer(UsbDeviceHandle* handle, uint8_t endpoint, uint8_t* data, int length,
                                int& transferred, std::chrono::milliseconds timeout) override {
        // The count in milliseconds becomes libusb's unsigned timeout, where 0 means waiting
        // without limit.
        return ToResult(libusb_interrupt_transfer(Native(handle), endpoint, data, length, &transferred,
                                                  static_cast<unsigned>(timeout.count())));
    }

    std::optional<std::vector<UsbDeviceIds>> ListDevices(UsbContext* context) override {
        libusb_device** list = nullptr;
        // A negative count is a libusb error code, and then there is no list to free.
        const ssize_t count = libusb_get_device_list(Native(context), &list);
        if (count < 0) return std::nullopt;
        std::vector<UsbDeviceIds> devices;
        for (ssize_t i = 0; i < count; ++i) {
            libusb_device_descriptor descriptor{};
            // A device whose descriptor cannot be read is left out instead of failing the whole
            // list.
            if (libusb_get_device_descriptor(list[i], &descriptor) == LIBUSB_SUCCESS) {
                devices.push_back({descriptor.idVendor, descriptor.idProduct});
            }
        }
        // The 1 unreferences every device, so no libusb_device pointer outlives this call; only
        // the copied ids are returned.
        libusb_free_device_list(list, 1);
        return devices;
    }

    // Notices come from the member's own context and thread, not from any context made by Init.
    bool StartDeviceNotices(DeviceEventCallback onEvent) override {
        return m_notices.Start(std::move(onEvent));
    }
    void StopDeviceNotices() override { m_notices.Stop(); }

private:
    LibUsbDeviceNotices m_notices;
};

}  // namespace

std::unique_ptr<UsbBackend> MakeLibUsbBackend() { return std::make_unique<LibUsbBackend>(); }

}  // namespace kivrel::platform::usb

#pragma once
#include "platform/usb/UsbBackend.h"

namespace kivrel::params {

// The remote controller's engine always has a gamepad viewer, which the tool never opens: a USB
// back end without a bus, on which every call fails at once, keeps libusb out of the tool.
class NoUsbBackend : public platform::usb::UsbBackend {
public:
    platform::usb::UsbContext* Init() override { return nullptr; }
    void Exit(platform::usb::UsbContext*) override {}
    platform::usb::UsbDeviceHandle* OpenDeviceWithVidPid(platform::usb::UsbContext*, uint16_t,
                                                         uint16_t) override {
        return nullptr;
    }
    platform::usb::UsbResult SetAutoDetachKernelDriver(platform::usb::UsbDeviceHandle*, bool) override {
        return platform::usb::UsbResult::Failed;
    }
    platform::usb::UsbResult ClaimInterface(platform::usb::UsbDeviceHandle*, uint8_t) override {
        return platform::usb::UsbResult::Failed;
    }
    platform::usb::UsbResult ReleaseInterface(platform::usb::UsbDeviceHandle*, uint8_t) override {
        return platform::usb::UsbResult::Failed;
    }
    void Close(platform::usb::UsbDeviceHandle*) override {}
    platform::usb::UsbResult InterruptTransfer(platform::usb::UsbDeviceHandle*, uint8_t, uint8_t*, int,
                                               int& transferred, std::chrono::milliseconds) override {
        transferred = 0;
        return platform::usb::UsbResult::NoDevice;
    }
    std::optional<std::vector<platform::usb::UsbDeviceIds>> ListDevices(platform::usb::UsbContext*) override {
        return std::nullopt;
    }
    bool StartDeviceNotices(DeviceEventCallback) override { return false; }
    void StopDeviceNotices() override {}
};

}  // namespace kivrel::params

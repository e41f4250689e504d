#pragma once
#include <memory>

#include "platform/usb/UsbBackend.h"

namespace kivrel::platform::usb {

/// Window thread: the back end on the system's libusb-1.0.
std::unique_ptr<UsbBackend> MakeLibUsbBackend();

}  // namespace kivrel::platform::usb

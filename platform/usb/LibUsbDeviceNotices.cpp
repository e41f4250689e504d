#include "platform/usb/LibUsbDeviceNotices.h"

#include <libusb.h>

#include <system_error>

namespace kivrel::platform::usb {

namespace {

libusb_context* Native(UsbContext* context) { return reinterpret_cast<libusb_context*>(context); }

int LIBUSB_CALL OnHotplug(libusb_context*, libusb_device*, libusb_hotplug_event event, void* user) {
    static_cast<LibUsbDeviceNotices*>(user)->Notify(
        event == LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED ? UsbDeviceEvent::Arrived : UsbDeviceEvent::Left);
    return 0;  // stay registered
}

}  // namespace

LibUsbDeviceNotices::~LibUsbDeviceNotices() { Stop(); }

bool LibUsbDeviceNotices::Start(UsbBackend::DeviceEventCallback onEvent) {
    if (m_context != nullptr || !onEvent || !libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG)) return false;
    libusb_context* context = nullptr;
    if (libusb_init(&context) != LIBUSB_SUCCESS) return false;
    m_onEvent = std::move(onEvent);
    // Every USB device, as the window's notices were: the receiver checks for its own device.
    if (libusb_hotplug_register_callback(
            context, LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED | LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT,
            LIBUSB_HOTPLUG_NO_FLAGS, LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY,
            LIBUSB_HOTPLUG_MATCH_ANY, &OnHotplug, this, &m_callbackHandle) != LIBUSB_SUCCESS) {
        libusb_exit(context);
        return false;
    }
    m_context = reinterpret_cast<UsbContext*>(context);
    m_stop = false;
    try {
        m_thread = std::thread(&LibUsbDeviceNotices::Run, this);
    } catch (const std::system_error&) {
        libusb_hotplug_deregister_callback(context, m_callbackHandle);
        libusb_exit(context);
        m_context = nullptr;
        return false;
    }
    return true;
}

void LibUsbDeviceNotices::Stop() {
    if (m_context == nullptr) return;
    m_stop = true;
    libusb_interrupt_event_handler(Native(m_context));
    m_thread.join();
    libusb_hotplug_deregister_callback(Native(m_context), m_callbackHandle);
    libusb_exit(Native(m_context));
    m_context = nullptr;
}

void LibUsbDeviceNotices::Run() {
    // Sleeps until a notice comes or Stop interrupts it: no periodic wakeup. An interrupt that
    // comes before the wait stays pending, so the wait then returns at once.
    while (!m_stop.load()) libusb_handle_events_completed(Native(m_context), nullptr);
}

}  // namespace kivrel::platform::usb

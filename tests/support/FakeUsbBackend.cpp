/*
 * Simulates a USB back end whose contexts and handles are plain integers cast to pointers, with
 * one mutex guarding all recorded state. Init hands out contexts, opening succeeds only on a live
 * context while the gamepad is plugged, and InterruptTransfer either records OUT reports or waits
 * on a condition variable for reports the test queues. Unplug and Replug flip the plugged flag,
 * wake waiting readers and call the notice callback outside the lock.
 */
#include "tests/support/FakeUsbBackend.h"

#include <thread>

namespace kivrel::tests::support {

namespace {

// Turns a fake pointer back into the integer it was made from, for the set lookups.
uintptr_t Id(const void* pointer) { return reinterpret_cast<uintptr_t>(pointer); }

}  // namespace

platform::usb::UsbContext* FakeUsbBackend::Init() {
    std::lock_guard lock(m_mutex);
    // Context ids are the 1-based Init count, so the third Init yields context 3; a number listed
    // in failingInits returns null and records nothing, though the count still advances.
    const int number = ++m_inits;
    if (failingInits.count(number) != 0) return nullptr;
    m_contexts.insert(static_cast<uintptr_t>(number));
    return reinterpret_cast<platform::usb::UsbContext*>(static_cast<uintptr_t>(number));
}

void FakeUsbBackend::Exit(platform::usb::UsbContext* context) {
    std::lock_guard lock(m_mutex);
    m_contexts.erase(Id(context));
}

platform::usb::UsbDeviceHandle* FakeUsbBackend::OpenDeviceWithVidPid(platform::usb::UsbContext* context,
                                                                     uint16_t wantedVid, uint16_t wantedPid) {
    std::lock_guard lock(m_mutex);
    m_openedIds.emplace_back(wantedVid, wantedPid);
    // Fails for an exited or never-made context, while unplugged, or when either id differs from
    // the scripted vid and pid; the attempt was still recorded above.
    if (m_contexts.count(Id(context)) == 0 || !m_plugged || wantedVid != vid || wantedPid != pid)
        return nullptr;
    ++m_opens;
    // Handles only grow, so a closed handle's number is never reused and a later transfer on it
    // stays detectable.
    const uintptr_t handle = m_nextHandle++;
    m_openHandles.insert(handle);
    return reinterpret_cast<platform::usb::UsbDeviceHandle*>(handle);
}

platform::usb::UsbResult FakeUsbBackend::SetAutoDetachKernelDriver(platform::usb::UsbDeviceHandle*,
                                                                   bool enable) {
    std::lock_guard lock(m_mutex);
    m_autoDetach = enable;
    return platform::usb::UsbResult::Ok;
}

platform::usb::UsbResult FakeUsbBackend::ClaimInterface(platform::usb::UsbDeviceHandle* handle, uint8_t) {
    std::lock_guard lock(m_mutex);
    // A scripted failure is returned without marking the handle claimed.
    if (claimResult != platform::usb::UsbResult::Ok) return claimResult;
    m_claimedHandles.insert(Id(handle));
    return platform::usb::UsbResult::Ok;
}

platform::usb::UsbResult FakeUsbBackend::ReleaseInterface(platform::usb::UsbDeviceHandle* handle, uint8_t) {
    std::lock_guard lock(m_mutex);
    m_claimedHandles.erase(Id(handle));
    // The claim is always forgotten, but NoDevice is reported while unplugged.
    return m_plugged ? platform::usb::UsbResult::Ok : platform::usb::UsbResult::NoDevice;
}

void FakeUsbBackend::Close(platform::usb::UsbDeviceHandle* handle) {
    std::lock_guard lock(m_mutex);
    m_openHandles.erase(Id(handle));
}

platform::usb::UsbResult FakeUsbBackend::InterruptTransfer(platform::usb::UsbDeviceHandle* handle,
                                                           uint8_t endpoint, uint8_t* data, int length,
                                                           int& transferred,
                                                           std::chrono::milliseconds timeout) {
    transferred = 0;
    std::unique_lock lock(m_mutex);
    if (m_openHandles.count(Id(handle)) == 0) {
        m_closedHandleUsed = true;
        return platform::usb::UsbResult::Failed;
    }
    // Bit 7 of a USB endpoint address clear means OUT, host to device.
    if ((endpoint & 0x80) == 0) {
        ++m_outTransfers;
        // The lock is dropped for the simulated transfer time so Close, Unplug and queueing can
        // run meanwhile; a Close during the sleep is flagged after relocking.
        lock.unlock();
        std::this_thread::sleep_for(outTransferTime);
        lock.lock();
        if (m_openHandles.count(Id(handle)) == 0) m_closedHandleUsed = true;
        // An unplug during the sleep fails the transfer and records no report.
        if (!m_plugged) return platform::usb::UsbResult::NoDevice;
        m_outputs.push_back(
            {endpoint, std::vector<uint8_t>(data, data + length), std::chrono::steady_clock::now()});
        transferred = length;
        return platform::usb::UsbResult::Ok;
    }
    ++m_inTransfers;
    if (!m_plugged) return platform::usb::UsbResult::NoDevice;
    // Waits until a report is queued or the device leaves; the notify_all in Unplug and
    // QueueInputReport wakes it.
    const bool got =
        m_inputQueued.wait_for(lock, timeout, [this] { return !m_inputs.empty() || !m_plugged; });
    if (m_openHandles.count(Id(handle)) == 0) m_closedHandleUsed = true;
    // Unplugged wins over a queued report, and a timeout counts only after that.
    if (!m_plugged) return platform::usb::UsbResult::NoDevice;
    if (!got) return platform::usb::UsbResult::Timeout;
    std::vector<uint8_t> report = std::move(m_inputs.front());
    m_inputs.pop_front();
    // A report longer than the buffer is cut to length, e.g. 64 bytes into a 32-byte buffer gives
    // 32; the rest is lost with the popped report.
    transferred = std::min(length, static_cast<int>(report.size()));
    std::copy_n(report.begin(), transferred, data);
    return platform::usb::UsbResult::Ok;
}

std::optional<std::vector<platform::usb::UsbDeviceIds>> FakeUsbBackend::ListDevices(
    platform::usb::UsbContext* context) {
    std::lock_guard lock(m_mutex);
    // Fails when scripted to, or for a context Init did not hand out or Exit removed.
    if (listFails || m_contexts.count(Id(context)) == 0) return std::nullopt;
    std::vector<platform::usb::UsbDeviceIds> devices = otherDevices;
    if (m_plugged) devices.push_back({vid, pid});
    return devices;
}

bool FakeUsbBackend::StartDeviceNotices(DeviceEventCallback onEvent) {
    std::lock_guard lock(m_mutex);
    m_onEvent = std::move(onEvent);
    return true;
}

void FakeUsbBackend::StopDeviceNotices() {
    std::lock_guard lock(m_mutex);
    m_onEvent = nullptr;
}

void FakeUsbBackend::QueueInputReport(std::vector<uint8_t> report) {
    {
        std::lock_guard lock(m_mutex);
        m_inputs.push_back(std::move(report));
    }
    m_inputQueued.notify_all();
}

void FakeUsbBackend::Unplug() {
    {
        std::lock_guard lock(m_mutex);
        m_plugged = false;
    }
    m_inputQueued.notify_all();
    Notify(platform::usb::UsbDeviceEvent::Left);
}

void FakeUsbBackend::Replug() {
    {
        std::lock_guard lock(m_mutex);
        m_plugged = true;
    }
    Notify(platform::usb::UsbDeviceEvent::Arrived);
}

void FakeUsbBackend::NotifyOtherDevice(platform::usb::UsbDeviceEvent event) { Notify(event); }

void FakeUsbBackend::Notify(platform::usb::UsbDeviceEvent event) {
    DeviceEventCallback onEvent;
    {
        std::lock_guard lock(m_mutex);
        // The callback is copied under the lock and called after releasing it, so a callback that
        // calls this backend does not deadlock on the non-recursive mutex.
        onEvent = m_onEvent;
    }
    if (onEvent) onEvent(event);
}

int FakeUsbBackend::LiveContexts() const {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_contexts.size());
}

int FakeUsbBackend::OpenHandles() const {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_openHandles.size());
}

int FakeUsbBackend::ClaimedInterfaces() const {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_claimedHandles.size());
}

int FakeUsbBackend::Opens() const {
    std::lock_guard lock(m_mutex);
    return m_opens;
}

std::vector<std::pair<uint16_t, uint16_t>> FakeUsbBackend::OpenedIds() const {
    std::lock_guard lock(m_mutex);
    return m_openedIds;
}

bool FakeUsbBackend::AutoDetachEnabled() const {
    std::lock_guard lock(m_mutex);
    return m_autoDetach;
}

int FakeUsbBackend::InTransfers() const {
    std::lock_guard lock(m_mutex);
    return m_inTransfers;
}

int FakeUsbBackend::OutTransfers() const {
    std::lock_guard lock(m_mutex);
    return m_outTransfers;
}

std::vector<FakeUsbBackend::OutputReport> FakeUsbBackend::OutputReports() const {
    std::lock_guard lock(m_mutex);
    return m_outputs;
}

bool FakeUsbBackend::TransferOnClosedHandle() const {
    std::lock_guard lock(m_mutex);
    return m_closedHandleUsed;
}

bool FakeUsbBackend::NoticesRunning() const {
    std::lock_guard lock(m_mutex);
    return static_cast<bool>(m_onEvent);
}

}  // namespace kivrel::tests::support

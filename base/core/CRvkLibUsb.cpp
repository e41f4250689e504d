#include "base/core/CRvkLibUsb.h"

#include <pthread.h>

#include <system_error>
#include <vector>

#include "platform/os/ThreadPriority.h"

namespace kivrel::base::core {

namespace {

constexpr int kReaderStopAsked = 1;
constexpr int kReaderStopped = 2;

}  // namespace

CRvkLibUsb::CRvkLibUsb(platform::usb::UsbBackend& backend) : m_backend(backend) {
    m_ctxEnum = m_backend.Init();
    m_ctxDevice = m_backend.Init();
}

CRvkLibUsb::~CRvkLibUsb() {
    CloseDevice();
    if (m_ctxEnum != nullptr) m_backend.Exit(m_ctxEnum);
    if (m_ctxDevice != nullptr) m_backend.Exit(m_ctxDevice);
}

void CRvkLibUsb::Configure(uint16_t vid, uint16_t pid, DataCallback onData, GoneCallback onGone,
                           void* context) {
    m_nVid = vid;
    m_nPid = pid;
    m_pfnData = onData;
    m_pfnGone = onGone;
    m_pContext = context;
}

bool CRvkLibUsb::OpenDevice() {
    if (m_ctxDevice == nullptr) return false;
    CloseDevice();
    platform::usb::UsbDeviceHandle* handle = m_backend.OpenDeviceWithVidPid(m_ctxDevice, m_nVid, m_nPid);
    if (handle == nullptr) return false;
    // The kernel's usbhid driver holds a HID interface; libusb gives it back when we release.
    // Platforms without kernel drivers refuse the call, and the claim then says all there is.
    m_backend.SetAutoDetachKernelDriver(handle, true);
    if (m_backend.ClaimInterface(handle, m_nInterface) != platform::usb::UsbResult::Ok) {
        m_backend.Close(handle);
        return false;
    }
    {
        std::lock_guard lock(m_outMutex);
        m_hDevice = handle;
    }
    m_nReaderStop = 0;
    try {
        m_pUsbThread = std::thread(&CRvkLibUsb::UsbReaderThread, this);
    } catch (const std::system_error&) {
        ReleaseDevice();
        return false;
    }
    m_bRunning = true;
    return true;
}

bool CRvkLibUsb::CloseDevice() {
    if (!m_bRunning.exchange(false)) return false;
    m_nReaderStop = kReaderStopAsked;
    while (m_nReaderStop.load() == kReaderStopAsked) std::this_thread::sleep_for(kReaderPause);
    m_pUsbThread.join();
    ReleaseDevice();
    m_bDeviceGone = false;  // the loss belonged to the handle just closed
    return true;
}

void CRvkLibUsb::ReleaseDevice() {
    // Waits for an output transfer that began before the running flag was cleared.
    std::lock_guard lock(m_outMutex);
    if (m_hDevice == nullptr) return;
    m_backend.ReleaseInterface(m_hDevice, m_nInterface);
    m_backend.Close(m_hDevice);
    m_hDevice = nullptr;
}

bool CRvkLibUsb::IsDevicePresent() {
    if (m_ctxEnum == nullptr) return false;
    const std::optional<std::vector<platform::usb::UsbDeviceIds>> devices = m_backend.ListDevices(m_ctxEnum);
    if (!devices) return false;
    for (const platform::usb::UsbDeviceIds& ids : *devices) {
        if (ids.vid == m_nVid && ids.pid == m_nPid) return true;
    }
    return false;
}

bool CRvkLibUsb::WriteOutputReport(const uint8_t* bytes, int32_t count) {
    if (count < 0) return false;
    std::vector<uint8_t> report(bytes, bytes + count);
    std::lock_guard lock(m_outMutex);
    if (!m_bRunning.load() || m_hDevice == nullptr) return false;
    int transferred = 0;
    return m_backend.InterruptTransfer(m_hDevice, m_nEpOut, report.data(), count, transferred,
                                       kTransferTimeout) == platform::usb::UsbResult::Ok;
}

void CRvkLibUsb::UsbReaderThread() {
    // Named so that per-thread figures (top -H, the benchmark) can tell it apart.
    pthread_setname_np(pthread_self(), "gamepad-reader");
    platform::os::RaiseCurrentThreadPriority();
    for (;;) {
        if (m_nReaderStop.load() == kReaderStopAsked) {
            m_nReaderStop = kReaderStopped;
            return;
        }
        if (!m_bRunning.load()) {
            std::this_thread::sleep_for(kReaderPause);
            continue;
        }
        int transferred = 0;
        const platform::usb::UsbResult result = m_backend.InterruptTransfer(
            m_hDevice, m_nEpIn, m_inBuffer.data(), kInBufferSize, transferred, kTransferTimeout);
        if (result == platform::usb::UsbResult::Ok) {
            if (transferred > 0 && m_pfnData != nullptr)
                m_pfnData(m_pContext, m_inBuffer.data(), transferred);
        } else if (result != platform::usb::UsbResult::Timeout) {
            // The owner hears of a gone device from here, not only from removal notices: a notice
            // handled late, or one that finds a twin with the same ids, cannot tell that this
            // handle is dead.
            if (result == platform::usb::UsbResult::NoDevice && !m_bDeviceGone.exchange(true) &&
                m_pfnGone != nullptr)
                m_pfnGone(m_pContext);
            // A time-out has waited already; any other failure returns at once (an unplugged
            // gamepad, a stalled endpoint) and would spin without this pause.
            std::this_thread::sleep_for(kReaderPause);
        }
    }
}

}  // namespace kivrel::base::core

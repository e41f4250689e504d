#include "link/CRvkSerialPort.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <system_error>

#include "link/LinkTexts.h"
#include "platform/os/FormatText.h"
#include "platform/os/SystemErrorText.h"
#include "platform/os/ThreadPriority.h"
#include "platform/os/WaitSet.h"
#include "platform/ports/SerialPortDiscovery.h"

namespace kivrel::link {

// The Windows port layer this class stands in for reported failures by the name of the Win32 call
// that failed; the users know those names, so each step reports the name of its counterpart:
//   Event::Create                   -> "CreateEvent()"
//   Open + SetExclusive             -> CreateFileW: failure returns false without a box
//   (no step)                       -> "SetupComm()", "SetCommTimeouts()", "SetCommMask()": the
//                                      queues are the driver's; non-blocking reads watched by
//                                      a WaitSet replace time-outs and the received-character mask
//   CheckTerminal                   -> "GetCommState()"
//   Configure, SetModemLines        -> "SetCommState()" (line settings, DTR and RTS)
//   Flush                           -> "PurgeComm()"
//   std::thread                     -> "AfxBeginThread()"
//   Write                           -> "WriteFile()"
//   Close                           -> "CloseHandle(m_hComm)"

namespace {

// How long Close sleeps between two rounds of the window's messages while the reader ends.
constexpr auto kDispatchPause = std::chrono::milliseconds(1);

}  // namespace

CRvkSerialPort::~CRvkSerialPort() { Close(); }

void CRvkSerialPort::SetReceiveCallback(ReceiveCallback callback, void* context) {
    m_pfnReceive = callback;
    m_pReceiveContext = context;
}

void CRvkSerialPort::SetOwner(platform::window::IOwnerWindow* owner) { m_pOwner = owner; }

bool CRvkSerialPort::Open(int number) {
    m_nOpenError = 0;
    Close();
    bool created = false;
    {
        std::lock_guard lock(m_csComm);
        created = m_hThreadExitEvent.Create();
    }
    if (!created) {
        ReportError("CreateEvent()");
        return false;
    }
    const std::string device = platform::ports::DevicePathOfComPort(number);
    platform::os::SerialDevice opened;
    m_nOpenError = device.empty() ? 0 : opened.Open(device);
    if (device.empty() || m_nOpenError != 0) {
        Close();
        return false;
    }
    // The device is not stored yet, so each failure closes it here before the report.
    const auto fail = [&](const char* name, int error) {
        opened.Close();
        ReportErrorCode(name, error);
        return false;
    };
    // A mapped path that is no terminal opens, but has no line settings to read.
    if (const int error = opened.CheckTerminal()) return fail("GetCommState()", error);
    // Stands for the "no sharing" of the Windows open: a second open of the port fails.
    // Under umockdev's preload library (kivrel-sim gamepad) a tty opened by path answers it with
    // ENOTTY though the line works: carry on there without the exclusive lock.
    m_nOpenError = opened.SetExclusive();
    if (m_nOpenError == ENOTTY) m_nOpenError = 0;
    if (m_nOpenError != 0) {
        opened.Close();
        Close();
        return false;
    }
    if (const int error = opened.Configure(platform::os::SerialLineSettings{}))
        return fail("SetCommState()", error);
    if (const int error = opened.SetModemLines(true, true)) return fail("SetCommState()", error);
    // USB adapters would otherwise hold replies for up to 16 ms, close to the 20 ms period.
    opened.RequestLowLatency();
    if (const int error = opened.Flush()) return fail("PurgeComm()", error);
    int threadError = 0;
    {
        // The reader's thread object is set under the lock with the handle: from the moment the
        // handle is stored, a failing write on the sender thread may close the port and join it.
        std::lock_guard lock(m_csComm);
        m_hComm.TakeFrom(opened);
        try {
            m_pReaderThread = std::thread(&CRvkSerialPort::ReaderThread, this);
        } catch (const std::system_error& e) {
            threadError = e.code().value();
        }
    }
    if (threadError != 0) {
        ReportErrorCode("AfxBeginThread()", threadError);
        return false;
    }
    return true;
}

bool CRvkSerialPort::Close() {
    StopReader();
    CloseHandles();
    return true;
}

void CRvkSerialPort::StopReader() {
    {
        std::lock_guard lock(m_csComm);
        if (!m_pReaderThread.joinable()) return;
        m_hThreadExitEvent.Set();
    }
    // Waiting without the lock: the sender must not stall behind a window that dispatches messages.
    if (m_pOwner != nullptr && m_pOwner->IsWindowThread()) {
        while (m_bReaderAlive.load()) {
            m_pOwner->DispatchQueuedMessages();
            std::this_thread::sleep_for(kDispatchPause);
        }
    }
    // The lock makes the join happen once when the sender closes the port at the same time. A reader
    // that has not yet set its flag sees the exit event at its first wait and ends there.
    std::lock_guard lock(m_csComm);
    if (m_pReaderThread.joinable()) m_pReaderThread.join();
}

bool CRvkSerialPort::CloseHandles() {
    int commError = 0;
    {
        std::lock_guard lock(m_csComm);
        commError = m_hComm.Close();
        m_hThreadExitEvent.Close();
    }
    // The handle counts as closed before its failure is shown, so nothing is closed twice.
    if (commError != 0) ShowFailure("CloseHandle(m_hComm)", commError);
    return commError == 0;
}

void CRvkSerialPort::ReportError(const std::string& name) { ReportErrorCode(name, errno); }

void CRvkSerialPort::ReportErrorCode(const std::string& name, int error) {
    Close();
    ShowFailure(name, error);
}

void CRvkSerialPort::ShowFailure(const std::string& name, int error) {
    const std::string text = platform::os::FormatText(link_text::kErrorBoxFormat, name.c_str(),
                                                      platform::os::EnglishSystemErrorText(error).c_str());
    if (m_pOwner != nullptr) {
        m_pOwner->ShowErrorBox(link_text::kErrorBoxCaption, text);
    } else {
        std::fprintf(stderr, "%s: %s\n", link_text::kErrorBoxCaption, text.c_str());
    }
}

void CRvkSerialPort::WriteFrame(const uint8_t* frame, size_t length) {
    int error = 0;
    {
        std::lock_guard lock(m_csComm);
        if (!m_hComm.IsOpen()) return;
        const long written = m_hComm.Write(frame, length);
        // A full output queue (the device stopped reading) is what a pending overlapped write was
        // on Windows: skip the frame rather than stall the sender. A partial write counts the same.
        if (written >= 0 || written == -EAGAIN) return;
        error = static_cast<int>(-written);
        Close();
    }
    ShowFailure("WriteFile()", error);
}

void CRvkSerialPort::ReaderThread() {
    m_bReaderAlive = true;
    platform::os::RaiseCurrentThreadPriority();
    // Both handles stay open until Close has joined this thread. The exit event comes first and
    // wins when both are ready; the port is reported when bytes arrive and then read empty.
    using platform::os::WaitSet;
    WaitSet waits(
        {{&m_hThreadExitEvent, WaitSet::Report::WhileSignalled}, {&m_hComm, WaitSet::Report::OnNewInput}});
    while (waits.Wait(platform::os::kWaitForever) == 1 && ReadQueuedBytes()) {
    }
    m_bReaderAlive = false;
}

bool CRvkSerialPort::ReadQueuedBytes() {
    for (;;) {
        const long count = m_hComm.Read(m_rxBuffer, sizeof m_rxBuffer);
        if (count > 0) {
            if (m_pfnReceive != nullptr)
                m_pfnReceive(m_pReceiveContext, m_rxBuffer, static_cast<uint32_t>(count));
            // Less than asked for is all there was; asking again would only find the port empty.
            if (static_cast<size_t>(count) < sizeof m_rxBuffer) return true;
            continue;
        }
        if (count == -EAGAIN) return true;
        // 0: the device hung up; or a read error. The reader ends silently and the port stays deaf.
        return false;
    }
}

}  // namespace kivrel::link

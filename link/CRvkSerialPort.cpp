#include "link/CRvkSerialPort.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <system_error>
#include <utility>

#include "platform/SerialPortDiscovery.h"
#include "platform/ThreadPriority.h"

// The Windows port layer this class stands in for reported failures by the name of the Win32 call
// that failed; the users know those names, so each Linux step reports the name of its counterpart:
//   eventfd                         -> "CreateEvent()"
//   open + TIOCEXCL                 -> CreateFileW: failure returns false without a box
//   (no step)                       -> "SetupComm()", "SetCommTimeouts()", "SetCommMask()": the tty
//                                      queues are the kernel's; a non-blocking fd watched by poll()
//                                      replaces time-outs and the received-character mask
//   tcgetattr                       -> "GetCommState()"
//   cfsetspeed/tcsetattr, TIOCMBIS  -> "SetCommState()" (line settings, DTR and RTS)
//   tcflush                         -> "PurgeComm()"
//   std::thread                     -> "AfxBeginThread()"
//   write                           -> "WriteFile()"
//   close                           -> "CloseHandle(m_hComm)", "CloseHandle(m_hThreadExitEvent)"

namespace {

constexpr speed_t kBaudRate = B115200;
// How long Close sleeps between two rounds of the window's messages while the reader ends.
constexpr auto kDispatchPause = std::chrono::milliseconds(1);

// The raw 115200 8N1 line without flow control of either kind.
void MakeLineSettings(termios& tio) {
    cfmakeraw(&tio);
    cfsetispeed(&tio, kBaudRate);
    cfsetospeed(&tio, kBaudRate);
    tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    // Reads return what is queued at once; poll() does the waiting.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
}

// Closes fd unless it is -1. Returns the error of a failed close, 0 otherwise. Linux releases the
// descriptor even when close reports EINTR, so that case counts as closed.
int CloseDescriptor(int fd) {
    if (fd < 0 || close(fd) == 0 || errno == EINTR) return 0;
    return errno;
}

}  // namespace

CRvkSerialPort::~CRvkSerialPort() { Close(); }

void CRvkSerialPort::SetReceiveCallback(ReceiveCallback callback, void* context) {
    m_pfnReceive = callback;
    m_pReceiveContext = context;
}

void CRvkSerialPort::SetOwner(IOwnerWindow* owner) { m_pOwner = owner; }

bool CRvkSerialPort::Open(int number) {
    m_nOpenError = 0;
    Close();
    {
        std::lock_guard lock(m_csComm);
        m_hThreadExitEvent = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    }
    if (m_hThreadExitEvent < 0) {
        ReportError("CreateEvent()");
        return false;
    }
    const std::string device = DevicePathOfComPort(number);
    const int fd = device.empty() ? -1 : open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        m_nOpenError = device.empty() ? 0 : errno;
        Close();
        return false;
    }
    // The handle is not stored yet, so each failure closes it here before the report.
    const auto fail = [&](const char* name) {
        const int error = errno;
        CloseDescriptor(fd);
        ReportErrorCode(name, error);
        return false;
    };
    termios tio{};
    // A mapped path that is no terminal opens, but has no line settings to read.
    if (tcgetattr(fd, &tio) != 0) return fail("GetCommState()");
    // TIOCEXCL stands for the "no sharing" of the Windows open: a second open of the tty fails.
    if (ioctl(fd, TIOCEXCL) != 0) {
        m_nOpenError = errno;
        CloseDescriptor(fd);
        Close();
        return false;
    }
    MakeLineSettings(tio);
    if (tcsetattr(fd, TCSANOW, &tio) != 0) return fail("SetCommState()");
    // A device without modem-control lines (a pseudo-terminal) answers ENOTTY: nothing to switch on.
    const int lines = TIOCM_DTR | TIOCM_RTS;
    if (ioctl(fd, TIOCMBIS, &lines) != 0 && errno != ENOTTY) return fail("SetCommState()");
    if (tcflush(fd, TCIOFLUSH) != 0) return fail("PurgeComm()");
    {
        std::lock_guard lock(m_csComm);
        m_hComm = fd;
    }
    try {
        m_pReaderThread = std::thread(&CRvkSerialPort::ReaderThread, this);
    } catch (const std::system_error& e) {
        ReportErrorCode("AfxBeginThread()", e.code().value());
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
        const uint64_t one = 1;
        // Writing 1 to an eventfd only fails when its counter is about to overflow: it is set anyway.
        [[maybe_unused]] const ssize_t written = write(m_hThreadExitEvent, &one, sizeof one);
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
    int eventError = 0;
    {
        std::lock_guard lock(m_csComm);
        const int comm = m_hComm.exchange(-1);
        // A pty's tty outlives our descriptor while its master is open, and the exclusive flag
        // with it: without this, a user other than root could not open the port again.
        if (comm >= 0) ioctl(comm, TIOCNXCL);
        commError = CloseDescriptor(comm);
        eventError = CloseDescriptor(std::exchange(m_hThreadExitEvent, -1));
    }
    // Each handle counts as closed before its failure is shown, so nothing is closed twice.
    if (commError != 0) ShowFailure("CloseHandle(m_hComm)", commError);
    if (eventError != 0) ShowFailure("CloseHandle(m_hThreadExitEvent)", eventError);
    return commError == 0 && eventError == 0;
}

void CRvkSerialPort::ReportError(const std::string& name) { ReportErrorCode(name, errno); }

void CRvkSerialPort::ReportErrorCode(const std::string& name, int error) {
    Close();
    ShowFailure(name, error);
}

void CRvkSerialPort::ShowFailure(const std::string& name, int error) {
    const std::string text =
        name + " Failed with the following error:\r\n" + std::generic_category().message(error);
    if (m_pOwner != nullptr) {
        m_pOwner->ShowErrorBox("Application Error", text);
    } else {
        std::fprintf(stderr, "Application Error: %s\n", text.c_str());
    }
}

void CRvkSerialPort::WriteFrame(const uint8_t* frame, size_t length) {
    int error = 0;
    {
        std::lock_guard lock(m_csComm);
        const int fd = m_hComm.load();
        if (fd < 0) return;
        ssize_t written = 0;
        do {
            written = write(fd, frame, length);
        } while (written < 0 && errno == EINTR);
        // A full output queue (the device stopped reading) is what a pending overlapped write was
        // on Windows: skip the frame rather than stall the sender. A partial write counts the same.
        if (written >= 0 || errno == EAGAIN) return;
        error = errno;
        Close();
    }
    ShowFailure("WriteFile()", error);
}

bool CRvkSerialPort::IsOpen() const { return m_hComm.load() >= 0; }

void CRvkSerialPort::ReaderThread() {
    m_bReaderAlive = true;
    platform::RaiseCurrentThreadPriority();
    // Both descriptors stay open until Close has joined this thread.
    pollfd waits[2] = {{m_hThreadExitEvent, POLLIN, 0}, {m_hComm.load(), POLLIN, 0}};
    for (;;) {
        if (poll(waits, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // The exit event comes first and wins when both are ready.
        if (waits[0].revents != 0) break;
        const short ready = waits[1].revents;
        if ((ready & POLLIN) != 0) {
            const ssize_t count = read(waits[1].fd, m_rxBuffer, sizeof m_rxBuffer);
            if (count > 0) {
                if (m_pfnReceive != nullptr)
                    m_pfnReceive(m_pReceiveContext, m_rxBuffer, static_cast<uint32_t>(count));
                continue;
            }
            if (count < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            break;  // 0: the device hung up; or a read error
        }
        // Hang-up or error without data: the reader ends silently and the port stays deaf.
        if ((ready & (POLLERR | POLLHUP | POLLNVAL)) != 0) break;
    }
    m_bReaderAlive = false;
}

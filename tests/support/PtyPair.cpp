#include "tests/support/PtyPair.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void Fail(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

// Whether fd became ready for events before deadline.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() < 0) return false;
    pollfd wait{fd, events, 0};
    return poll(&wait, 1, static_cast<int>(left.count())) > 0 && (wait.revents & events) != 0;
}

}  // namespace

PtyPair::PtyPair() {
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0) Fail("posix_openpt");
    char name[128] = {};
    if (grantpt(m_master) != 0 || unlockpt(m_master) != 0 || ptsname_r(m_master, name, sizeof name) != 0) {
        close(m_master);
        Fail("ptsname");
    }
    m_slavePath = name;
    m_slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    // Raw from the start, so that bytes sent before the program opens the port are not cooked.
    termios tio{};
    if (m_slave < 0 || tcgetattr(m_slave, &tio) != 0) {
        const int error = errno;
        if (m_slave >= 0) close(m_slave);
        close(m_master);
        errno = error;
        Fail("open pty slave");
    }
    cfmakeraw(&tio);
    tcsetattr(m_slave, TCSANOW, &tio);
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
}

PtyPair::~PtyPair() {
    CloseMaster();
    if (m_slave >= 0) close(m_slave);
}

void PtyPair::CloseMaster() {
    if (m_master >= 0) close(m_master);
    m_master = -1;
}

bool PtyPair::WriteToProgram(const void* bytes, size_t count, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    const auto* next = static_cast<const uint8_t*>(bytes);
    while (count > 0) {
        const ssize_t written = m_master < 0 ? -1 : write(m_master, next, count);
        if (written > 0) {
            next += written;
            count -= static_cast<size_t>(written);
        } else if (written < 0 && errno != EAGAIN && errno != EINTR) {
            return false;
        } else if (!WaitFor(m_master, POLLOUT, deadline)) {
            return false;
        }
    }
    return true;
}

std::vector<uint8_t> PtyPair::ReadFromProgram(size_t count, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    std::vector<uint8_t> bytes;
    uint8_t chunk[4096];
    while (bytes.size() < count && m_master >= 0 && WaitFor(m_master, POLLIN, deadline)) {
        const ssize_t got = read(m_master, chunk, std::min(sizeof chunk, count - bytes.size()));
        if (got > 0) {
            bytes.insert(bytes.end(), chunk, chunk + got);
        } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
            break;
        }
    }
    return bytes;
}

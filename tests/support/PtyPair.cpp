/*
 * Wraps the simulator's pseudo-terminal port and moves bytes through its non-blocking master with
 * poll, each call bounded by one deadline fixed at its start.
 */
#include "tests/support/PtyPair.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace kivrel::tests::support {

namespace {

using Clock = std::chrono::steady_clock;

// Whether fd became ready for events before deadline.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
    // Truncating to milliseconds can give 0, so poll then only checks readiness once before the
    // deadline counts as passed.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() < 0) return false;
    pollfd wait{fd, events, 0};
    return poll(&wait, 1, static_cast<int>(left.count())) > 0 && (wait.revents & events) != 0;
}

}  // namespace

PtyPair::PtyPair() {
    std::string error;
    if (!m_port.Open(error)) throw std::runtime_error("no pseudo-terminal: " + error);
}

PtyPair::~PtyPair() = default;

void PtyPair::CloseMaster() { m_port.Close(); }

bool PtyPair::WriteToProgram(const void* bytes, size_t count, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    const auto* next = static_cast<const uint8_t*>(bytes);
    while (count > 0) {
        const ssize_t written = Master() < 0 ? -1 : write(Master(), next, count);
        // A short write advances through the rest; EAGAIN or EINTR waits for the master to become
        // writable within the same deadline.
        if (written > 0) {
            next += written;
            count -= static_cast<size_t>(written);
        } else if (written < 0 && errno != EAGAIN && errno != EINTR) {
            return false;
        } else if (!WaitFor(Master(), POLLOUT, deadline)) {
            return false;
        }
    }
    return true;
}

std::vector<uint8_t> PtyPair::ReadFromProgram(size_t count, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    std::vector<uint8_t> bytes;
    uint8_t chunk[4096];
    // Stops at count bytes, at a closed master, or when the deadline passes with nothing readable,
    // and returns whatever arrived.
    while (bytes.size() < count && Master() >= 0 && WaitFor(Master(), POLLIN, deadline)) {
        // Never asks for more than is still missing, so at most count bytes are returned.
        const ssize_t got = read(Master(), chunk, std::min(sizeof chunk, count - bytes.size()));
        if (got > 0) {
            bytes.insert(bytes.end(), chunk, chunk + got);
        } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
            break;
        }
    }
    return bytes;
}

}  // namespace kivrel::tests::support

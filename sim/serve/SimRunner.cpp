#include "sim/serve/SimRunner.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kivrel::sim::serve {

namespace {

// How long a reply may wait for room in the pty before the rest of it is dropped: a device
// does not stall because the program stopped reading.
constexpr int kWriteWaitMs = 100;

constexpr size_t kBufferBytes = 4096;

int MillisecondsUntil(SimRunner::Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SimRunner::Clock::now());
    return left.count() <= 0 ? 0 : static_cast<int>(std::min<long long>(left.count(), 1000));
}

}  // namespace

SimRunner::SimRunner(sim::devices::SimPortLogic& logic) : m_logic(logic) {}

SimRunner::~SimRunner() { Stop(); }

void SimRunner::SetLineRate(unsigned baud) {
    m_byteTime = baud == 0 ? Clock::duration{0}
                           : std::chrono::duration_cast<Clock::duration>(
                                 std::chrono::nanoseconds(11'000'000'000LL / static_cast<long long>(baud)));
}

bool SimRunner::Start(int masterFd, std::optional<Clock::time_point> unplugAt,
                      std::function<void()> onUnplugDue, std::string& error) {
    Stop();
    m_exitEvent = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_exitEvent < 0) {
        error = std::string("eventfd: ") + std::strerror(errno);
        return false;
    }
    m_master = masterFd;
    m_unplugAt = unplugAt;
    m_onUnplugDue = std::move(onUnplugDue);
    m_receiveLineFree = m_sendLineFree = Clock::now();
    m_thread = std::thread([this] { Run(); });
    return true;
}

void SimRunner::Stop() {
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(m_exitEvent, &one, sizeof one);
        m_thread.join();
    }
    if (m_thread.joinable()) return;  // called on the runner's own thread: it ends by itself
    if (m_exitEvent >= 0) close(m_exitEvent);
    m_exitEvent = -1;
    m_master = -1;
}

void SimRunner::Run() {
    uint8_t buffer[kBufferBytes];
    // With a line rate, chunks of about 0.1 s of line time, so a stop is not held up for long.
    const size_t chunk =
        m_byteTime.count() == 0
            ? kBufferBytes
            : std::clamp<size_t>(static_cast<size_t>(std::chrono::milliseconds(100) / m_byteTime), 1,
                                 kBufferBytes);
    bool masterHungUp = false;
    std::vector<uint8_t> reply;
    for (;;) {
        int timeout = -1;
        if (m_unplugAt) {
            timeout = MillisecondsUntil(*m_unplugAt);
            if (timeout == 0) {
                if (m_onUnplugDue) m_onUnplugDue();
                return;
            }
        }
        pollfd fds[2] = {{m_exitEvent, POLLIN, 0},
                         {m_master, static_cast<short>(masterHungUp ? 0 : POLLIN), 0}};
        const int ready = poll(fds, 2, timeout);
        if (ready < 0 && errno != EINTR) return;
        if (ready <= 0) continue;
        if (fds[0].revents != 0) return;
        if (fds[1].revents & POLLIN) {
            const ssize_t got = read(m_master, buffer, chunk);
            if (got > 0) {
                WaitReceiveTime(static_cast<size_t>(got));
                reply.clear();
                m_logic.Receive(buffer, static_cast<size_t>(got), reply);
                if (!reply.empty()) WriteReply(reply);
            }
        } else if (fds[1].revents & (POLLHUP | POLLERR)) {
            // Only when every slave fd is gone, which our own slave fd prevents; stop polling the
            // master instead of spinning on the hang-up.
            masterHungUp = true;
        }
    }
}

void SimRunner::WaitReceiveTime(size_t count) {
    if (m_byteTime.count() == 0) return;
    // The pty hands over at once what a line would deliver byte by byte; the chunk counts from
    // when it was read, or from the end of the previous one when that is later.
    m_receiveLineFree = std::max(Clock::now(), m_receiveLineFree) + m_byteTime * static_cast<long>(count);
    std::this_thread::sleep_until(m_receiveLineFree);
}

void SimRunner::WriteReply(const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    if (m_byteTime.count() == 0) {
        WriteSome(bytes, done, bytes.size());
        return;
    }
    // Absolute deadlines: each byte leaves when its 11 bits would be through, so late wake-ups
    // do not add up over a long reply.
    const Clock::time_point start = std::max(Clock::now(), m_sendLineFree);
    m_sendLineFree = start + m_byteTime * static_cast<long>(bytes.size());
    while (done < bytes.size()) {
        std::this_thread::sleep_until(start + m_byteTime * static_cast<long>(done + 1));
        const auto due = static_cast<size_t>((Clock::now() - start) / m_byteTime);
        if (!WriteSome(bytes, done, std::clamp(due, done + 1, bytes.size()))) return;
    }
}

bool SimRunner::WriteSome(const std::vector<uint8_t>& bytes, size_t& done, size_t end) {
    while (done < end) {
        const ssize_t n = write(m_master, bytes.data() + done, end - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) return false;
        pollfd out{m_master, POLLOUT, 0};
        if (poll(&out, 1, kWriteWaitMs) <= 0) return false;
    }
    return true;
}

}  // namespace kivrel::sim::serve

/*
 * Serves a simulated device over a pty master on a thread of its own. Start opens an eventfd and
 * launches Run, which polls the master and that eventfd. Bytes read go through FrameSync, which
 * posts each complete request into m_requests, and every answer the device gives passes through
 * the reply faults before it is written back. Stop signals the eventfd and joins, while an
 * optional unplug deadline makes the thread call its callback and end on its own.
 */
#include "sim/lib/SimRunner.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// How long a reply may wait for room in the pty before the rest of it is dropped: a device
// does not stall because the program stopped reading.
constexpr int kWriteWaitMs = 100;

// Poll timeout for the unplug deadline, at most 1000 ms: 2500 ms left gives 1000, and a passed
// deadline gives 0, which Run treats as due.
int MillisecondsUntil(SimRunner::Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SimRunner::Clock::now());
    return left.count() <= 0 ? 0 : static_cast<int>(std::min<long long>(left.count(), 1000));
}

}  // namespace

// m_requests is declared before m_sync, so it exists when FrameSync is given it as the place to
// post request frames.
SimRunner::SimRunner(SimDevice& device, SimReplyFaults& faults)
    : m_device(device),
      m_faults(faults),
      m_sync(device.Format().requestSync1, device.Format().requestSync2, device.Format().requestLength,
             m_requests) {}

SimRunner::~SimRunner() { Stop(); }

bool SimRunner::Start(int masterFd, std::optional<Clock::time_point> unplugAt,
                      std::function<void()> onUnplugDue, std::string& error) {
    // Ends and cleans up any earlier thread and eventfd before their fields are overwritten.
    Stop();
    m_exitEvent = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_exitEvent < 0) {
        error = std::string("eventfd: ") + std::strerror(errno);
        return false;
    }
    m_master = masterFd;
    m_unplugAt = unplugAt;
    m_onUnplugDue = std::move(onUnplugDue);
    m_thread = std::thread([this] { Run(); });
    return true;
}

void SimRunner::Stop() {
    // Signals the eventfd and joins. This also reaches a thread that already ended at its unplug
    // time, whose join returns at once.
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
    uint8_t buffer[4096];
    bool masterHungUp = false;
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
        // A stop request wins over bytes waiting on the master.
        if (fds[0].revents != 0) return;
        if (fds[1].revents & POLLIN) {
            const ssize_t got = read(m_master, buffer, sizeof buffer);
            if (got > 0) HandleBytes(buffer, static_cast<size_t>(got));
        } else if (fds[1].revents & (POLLHUP | POLLERR)) {
            // Only when every slave fd is gone, which our own slave fd prevents; stop polling the
            // master instead of spinning on the hang-up.
            masterHungUp = true;
        }
    }
}

void SimRunner::HandleBytes(const uint8_t* bytes, size_t count) {
    m_sync.Feed(bytes, static_cast<uint32_t>(count));
    while (auto request = m_requests.TryTakeMessage()) {
        if (auto reply = m_device.Answer(request->block)) WriteReply(m_faults.Apply(std::move(*reply)));
    }
}

void SimRunner::WriteReply(const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(m_master, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // EAGAIN or a zero write waits up to kWriteWaitMs for room; any other error, or no room in
        // time, drops the rest of the reply.
        if (n < 0 && errno != EAGAIN) return;
        pollfd out{m_master, POLLOUT, 0};
        if (poll(&out, 1, kWriteWaitMs) <= 0) return;
    }
}

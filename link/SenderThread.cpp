#include "link/SenderThread.h"

#include <errno.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cstdint>
#include <system_error>

#include "platform/ThreadPriority.h"

namespace {

// How long Stop sleeps between two rounds of the window's messages while the sender ends.
constexpr auto kDispatchPause = std::chrono::milliseconds(1);

void CloseAndClear(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

timespec ToTimespec(std::chrono::milliseconds period) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(period);
    return {static_cast<time_t>(seconds.count()),
            static_cast<long>(std::chrono::nanoseconds(period - seconds).count())};
}

}  // namespace

SenderThread::~SenderThread() { Stop(nullptr); }

bool SenderThread::Start(std::chrono::milliseconds period, Tick onTick) {
    if (m_thread.joinable() || period <= std::chrono::milliseconds::zero() || !onTick) return false;
    m_exitFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // CLOCK_MONOTONIC: a change of the wall clock must not stretch or squeeze the period.
    m_timerFd = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
    const itimerspec schedule{ToTimespec(period), ToTimespec(period)};
    if (m_exitFd < 0 || m_timerFd < 0 || timerfd_settime(m_timerFd, 0, &schedule, nullptr) != 0) {
        CloseAndClear(m_exitFd);
        CloseAndClear(m_timerFd);
        return false;
    }
    m_onTick = std::move(onTick);
    try {
        m_thread = std::thread(&SenderThread::Run, this);
    } catch (const std::system_error&) {
        CloseAndClear(m_exitFd);
        CloseAndClear(m_timerFd);
        return false;
    }
    return true;
}

void SenderThread::KillTimer() {
    if (m_timerFd < 0) return;
    const itimerspec disarmed{};
    timerfd_settime(m_timerFd, 0, &disarmed, nullptr);
}

void SenderThread::Stop(IOwnerWindow* owner) {
    if (m_thread.joinable()) {
        // The thread never reads the exit event, so one signal stays set until it has ended.
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(m_exitFd, &one, sizeof one);
        if (owner != nullptr && owner->IsWindowThread()) {
            while (m_running.load()) {
                owner->DispatchQueuedMessages();
                std::this_thread::sleep_for(kDispatchPause);
            }
        }
        // Also ends a thread that has not yet set its running flag: it finds the exit event set.
        m_thread.join();
    }
    CloseAndClear(m_exitFd);
    CloseAndClear(m_timerFd);
}

void SenderThread::Run() {
    m_running = true;
    platform::RaiseCurrentThreadPriority();
    pollfd waits[2] = {{m_exitFd, POLLIN, 0}, {m_timerFd, POLLIN, 0}};
    for (;;) {
        if (poll(waits, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // The exit event comes first and wins when both are ready.
        if (waits[0].revents != 0) break;
        if ((waits[1].revents & POLLIN) == 0) continue;
        // One read takes all expirations: ticks that fell while we were still writing merge into
        // one, so the sender never sends a burst to catch up.
        uint64_t expirations = 0;
        if (read(m_timerFd, &expirations, sizeof expirations) != sizeof expirations) continue;
        m_onTick();
    }
    m_running = false;
}

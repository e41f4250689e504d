#include "link/SenderThread.h"

#include <cerrno>
#include <system_error>

#include "platform/os/ThreadPriority.h"

namespace kivrel::link {

namespace {

// How long Stop sleeps between two rounds of the window's messages while the sender ends.
constexpr auto kDispatchPause = std::chrono::milliseconds(1);

}  // namespace

SenderThread::~SenderThread() { Stop(nullptr); }

bool SenderThread::Start(std::chrono::milliseconds period, Tick onTick, bool timerStopped) {
    if (m_thread.joinable() || period <= std::chrono::milliseconds::zero() || !onTick) return false;
    if (!m_exit.Create() || !m_timer.Start(period)) {
        m_exit.Close();
        m_timer.Close();
        return false;
    }
    if (timerStopped) m_timer.Stop();
    m_onTick = std::move(onTick);
    try {
        m_thread = std::thread(&SenderThread::Run, this);
    } catch (const std::system_error& e) {
        errno = e.code().value();  // the caller reports why, as after a failed timer
        m_exit.Close();
        m_timer.Close();
        return false;
    }
    return true;
}

void SenderThread::KillTimer() { m_timer.Stop(); }

void SenderThread::RestartTimer() { m_timer.Restart(); }

void SenderThread::Stop(platform::window::IOwnerWindow* owner) {
    if (m_thread.joinable()) {
        // The exit event is manual-reset: it stays set until the thread has ended.
        m_exit.Set();
        if (owner != nullptr && owner->IsWindowThread()) {
            while (m_running.load()) {
                owner->DispatchQueuedMessages();
                std::this_thread::sleep_for(kDispatchPause);
            }
        }
        // Also ends a thread that has not yet set its running flag: it finds the exit event set.
        m_thread.join();
    }
    m_exit.Close();
    m_timer.Close();
}

void SenderThread::Run() {
    m_running = true;
    platform::os::RaiseCurrentThreadPriority();
    for (;;) {
        // The exit event comes first and wins when both are ready.
        const int ready = platform::os::WaitForAny({&m_exit, &m_timer}, platform::os::kWaitForever);
        // A failed wait (a signal is retried inside) would fail again at once: end, not spin.
        if (ready != 1) break;
        // One take empties all expirations: ticks that fell while we were still writing merge
        // into one, so the sender never sends a burst to catch up.
        if (m_timer.TakeExpirations() == 0) continue;
        m_onTick();
        if (m_skipLateTicks) m_timer.TakeExpirations();
    }
    m_running = false;
}

}  // namespace kivrel::link

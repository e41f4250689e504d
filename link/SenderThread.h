#pragma once
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "platform/os/Event.h"
#include "platform/os/PeriodicTimer.h"
#include "platform/window/OwnerWindow.h"

namespace kivrel::link {

// The periodic sender of both programs: a thread woken by a periodic timer (ticks that fall while
// it is busy merge into one) or by its exit event, which wins when both are set.
// Runs with real-time priority where the system allows it, quietly without where it does not.
// An owner with nothing to send stops the timer, so the thread sleeps until it restarts it.
class SenderThread {
public:
    using Tick = std::function<void()>;

    SenderThread() = default;
    ~SenderThread();  // stops the thread if the owner forgot to
    SenderThread(const SenderThread&) = delete;
    SenderThread& operator=(const SenderThread&) = delete;

    /// Window thread: starts the periodic timer and the thread; onTick runs on the sender thread.
    /// With timerStopped the timer starts stopped, until RestartTimer. False with errno telling why
    /// when either cannot be had.
    bool Start(std::chrono::milliseconds period, Tick onTick, bool timerStopped = false);
    /// Any thread: stops the timer (close step "kill the send timer"); the thread keeps waiting.
    /// A tick under way finishes; no other follows.
    void KillTimer();
    /// Any thread: the timer runs again with its period, the first tick at once.
    void RestartTimer();
    /// Any thread: whether ticks are due.
    bool TimerRunning() const { return m_timer.IsArmed(); }
    /// Window thread, before Start: ticks that fall while a tick runs are dropped instead of merged
    /// into one that follows at once, so every tick keeps its place on the period's grid and a slow
    /// tick never makes the next one late.
    void SkipLateTicks() { m_skipLateTicks = true; }
    /// Window thread: sets the exit event until the thread has ended, dispatching the owner's
    /// queued messages meanwhile (a box the sender shows can still be answered).
    void Stop(platform::window::IOwnerWindow* owner);
    /// Any thread.
    bool Running() const { return m_running.load(); }

private:
    void Run();

    Tick m_onTick;
    bool m_skipLateTicks = false;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    platform::os::PeriodicTimer m_timer;
    platform::os::Event m_exit;
};

}  // namespace kivrel::link

#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "configurator/core/WindowEvents.h"
#include "platform/window/MessagePoster.h"
#include "platform/window/QueuedMessagePoster.h"

namespace kivrel::configurator::core {

// The window thread's message loop without a window or a display, for tools that drive an engine
// and for tests: workers post blocks here, and the thread that made the loop hands them, in
// posting order, to the receiver (the engine's OnWindowMessage) while it runs the loop.
class HeadlessMessageLoop : public platform::window::IMessagePoster {
public:
    using Receiver = std::function<void(uint32_t message, std::vector<uint8_t> block)>;

    /// Why RunUntil returned.
    enum class End {
        Done,      // the predicate held
        Deadline,  // the deadline passed first
        Quit,      // Quit was asked for
    };

    /// Any thread. The block reaches the receiver when the loop thread next runs messages.
    void PostMessage(uint32_t message, std::vector<uint8_t> block) override;

    /// Loop thread. Messages go to receiver from now on; an empty one drops them (a window whose
    /// logic has gone).
    void SetReceiver(Receiver receiver) { m_receiver = std::move(receiver); }
    /// Loop thread. Messages go to the engine's OnWindowMessage from now on.
    void Attach(IWindowEvents& events);

    /// Any thread: true on the thread that made the loop, the one that runs it.
    bool IsLoopThread() const { return std::this_thread::get_id() == m_loopThread; }

    /// Loop thread: runs the messages already queued, then returns (the owner's
    /// DispatchQueuedMessages, for loops that wait for a worker).
    void RunQueued();
    /// Loop thread: runs messages as they arrive until done() holds, the deadline passes or Quit
    /// is asked for. done() is checked first and between messages, and at least every 10 ms while
    /// none arrives, so it may also watch what other threads change.
    End RunUntil(const std::function<bool()>& done, std::chrono::steady_clock::time_point deadline);

    /// Any thread, and a signal handler (it only sets a lock-free flag): RunUntil returns within
    /// 10 ms, and every later RunUntil at once.
    void Quit() { m_quit.store(true); }
    bool QuitRequested() const { return m_quit.load(); }

private:
    void Deliver(platform::window::PostedMessage posted);

    platform::window::QueuedMessagePoster m_queue;
    Receiver m_receiver;
    const std::thread::id m_loopThread = std::this_thread::get_id();
    std::atomic<bool> m_quit{false};
    static_assert(std::atomic<bool>::is_always_lock_free, "Quit must be safe in a signal handler");
};

}  // namespace kivrel::configurator::core

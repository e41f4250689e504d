#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/window/OwnerWindow.h"
#include "platform/window/QueuedMessagePoster.h"

namespace kivrel::tests::support {

// The owner window of the tests: the thread that made it plays the window thread, error boxes are
// recorded and answered at once. Made on a frame queue, it hands the received frames to the attached
// engine only when the test (or a wait inside the engine) dispatches, as the window's message loop
// would. Hooks let a test act inside a dispatch or a box.
class TestOwnerWindow : public platform::window::IOwnerWindow {
public:
    struct ErrorBox {
        std::string caption;
        std::string text;
    };

    /// A window that receives no frames: its own queue stays empty.
    TestOwnerWindow() : m_poster(m_noFrames) {}
    explicit TestOwnerWindow(platform::window::QueuedMessagePoster& poster) : m_poster(poster) {}

    /// Window thread. Dispatched messages go to receiver->OnWindowMessage from now on.
    template <class Receiver>
    void Attach(Receiver* receiver) {
        m_receiver = [receiver](platform::window::PostedMessage posted) {
            receiver->OnWindowMessage(posted.message, std::move(posted.block));
        };
    }
    /// Window thread. Dispatched frames are dropped from now on (an engine that is gone).
    void Detach() { m_receiver = nullptr; }

    bool IsWindowThread() const override { return std::this_thread::get_id() == m_windowThread; }
    void DispatchQueuedMessages() override;
    /// Any thread: recorded, then onBox runs.
    void ShowErrorBox(const std::string& caption, const std::string& text) override;

    /// Window thread. Hands received frames over as they arrive until done() holds; false when it
    /// still does not after timeout. done() is checked on this thread between frames.
    bool PumpUntil(const std::function<bool()>& done,
                   std::chrono::milliseconds timeout = std::chrono::seconds(5));

    std::vector<ErrorBox> ErrorBoxes() const;
    int Dispatches() const { return m_dispatches.load(); }

    std::function<void()> onDispatch;  // runs inside DispatchQueuedMessages, before queued frames
    std::function<void()> onBox;       // runs inside ShowErrorBox, after the box is recorded

private:
    void Deliver(platform::window::PostedMessage posted);

    platform::window::QueuedMessagePoster m_noFrames;
    platform::window::QueuedMessagePoster& m_poster;
    std::function<void(platform::window::PostedMessage)> m_receiver;
    const std::thread::id m_windowThread = std::this_thread::get_id();
    mutable std::mutex m_boxMutex;
    std::vector<ErrorBox> m_errorBoxes;
    std::atomic<int> m_dispatches{0};
};

}  // namespace kivrel::tests::support

#pragma once
#include <atomic>
#include <chrono>
#include <functional>
#include <string>

#include "configurator/core/HeadlessMessageLoop.h"
#include "configurator/core/HeadlessOwnerWindow.h"
#include "configurator/core/WindowEvents.h"

namespace kivrel::tests::support {

// The loop of a window that receives no messages; a base of its own, so that it is made before
// the owner that is built on it.
struct OwnMessageLoop {
    configurator::core::HeadlessMessageLoop ownLoop;
};

// The owner window of the tests: the headless one, silent, with hooks that let a test act inside
// a dispatch or a box. The thread that made its loop plays the window thread; the engine gets
// the messages posted to the loop only when the test pumps or a wait inside the engine dispatches,
// as the window's message loop would hand them over.
class TestOwnerWindow : private OwnMessageLoop, public configurator::core::HeadlessOwnerWindow {
public:
    /// A window that receives no messages: its own loop stays empty.
    TestOwnerWindow() : HeadlessOwnerWindow(ownLoop, nullptr) {}
    explicit TestOwnerWindow(configurator::core::HeadlessMessageLoop& loop)
        : HeadlessOwnerWindow(loop, nullptr) {}

    /// Window thread. Messages go to the engine from now on.
    void Attach(configurator::core::IWindowEvents* engine) { Loop().Attach(*engine); }
    /// Window thread. Messages are dropped from now on (an engine that is gone).
    void Detach() { Loop().SetReceiver(nullptr); }

    /// Counted, then onDispatch runs, then the queued messages.
    void DispatchQueuedMessages() override;
    /// Any thread: recorded, then onBox runs.
    void ShowErrorBox(const std::string& caption, const std::string& text) override;

    /// Window thread. Hands posted messages over as they arrive until done() holds; false when it
    /// still does not after timeout. done() is checked on this thread between messages.
    bool PumpUntil(const std::function<bool()>& done,
                   std::chrono::milliseconds timeout = std::chrono::seconds(5));

    int Dispatches() const { return m_dispatches.load(); }

    std::function<void()> onDispatch;  // runs inside DispatchQueuedMessages, before queued messages
    std::function<void()> onBox;       // runs inside ShowErrorBox, after the box is recorded

private:
    std::atomic<int> m_dispatches{0};
};

}  // namespace kivrel::tests::support

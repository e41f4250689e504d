#pragma once
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/core/BaseWindowEvents.h"
#include "platform/OwnerWindow.h"
#include "platform/QueuedFramePoster.h"

// The window thread of the engine tests is the test thread: received frames wait in a queue
// until the test (or a wait of the engine) dispatches them to the engine.
class TestOwnerWindow : public IOwnerWindow {
public:
    struct ErrorBox {
        std::string caption;
        std::string text;
    };

    explicit TestOwnerWindow(QueuedFramePoster& poster) : m_poster(poster) {}

    /// The receiver of dispatched frames; nullptr drops them (an engine that is gone).
    void Attach(IBaseWindowEvents* events) { m_events = events; }

    bool IsWindowThread() const override { return std::this_thread::get_id() == m_windowThread; }
    void DispatchQueuedMessages() override;
    void ShowErrorBox(const std::string& caption, const std::string& text) override;

    /// Dispatches frames as they arrive until done() holds; false when it still does not after
    /// limit. done() is checked on this thread between frames.
    bool RunUntil(const std::function<bool()>& done,
                  std::chrono::milliseconds limit = std::chrono::seconds(5));

    std::vector<ErrorBox> ErrorBoxes() const;

private:
    QueuedFramePoster& m_poster;
    IBaseWindowEvents* m_events = nullptr;
    const std::thread::id m_windowThread = std::this_thread::get_id();
    mutable std::mutex m_boxMutex;
    std::vector<ErrorBox> m_errorBoxes;
};

#pragma once
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/OwnerWindow.h"
#include "platform/QueuedFramePoster.h"
#include "rover/core/RoverWindowEvents.h"

// The test thread plays the window thread: received frames wait in a plain queue until the test
// pumps them into the engine, as the window's message loop would.
class TestOwnerWindow : public IOwnerWindow {
public:
    struct ErrorBox {
        std::string caption;
        std::string text;
    };

    explicit TestOwnerWindow(QueuedFramePoster& poster) : m_poster(poster) {}

    void SetEvents(IRoverWindowEvents* events) { m_events = events; }

    bool IsWindowThread() const override { return std::this_thread::get_id() == m_windowThread; }
    void DispatchQueuedMessages() override;
    /// Any thread: recorded, answered at once.
    void ShowErrorBox(const std::string& caption, const std::string& text) override;

    /// Hands received frames to the engine until done() holds; false when the timeout passes first.
    bool PumpUntil(const std::function<bool()>& done,
                   std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));

    std::vector<ErrorBox> ErrorBoxes() const;

private:
    QueuedFramePoster& m_poster;
    IRoverWindowEvents* m_events = nullptr;
    const std::thread::id m_windowThread = std::this_thread::get_id();
    mutable std::mutex m_boxesLock;
    std::vector<ErrorBox> m_errorBoxes;
};

#pragma once
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "configurator/core/HeadlessMessageLoop.h"
#include "platform/window/OwnerWindow.h"

namespace kivrel::configurator::core {

// The owner window of an engine run on a HeadlessMessageLoop: the loop's thread is the window
// thread, waits for a worker run the loop's queued messages, and an error box becomes a line
// "caption: text" on the log (nobody could close a box) and is remembered.
class HeadlessOwnerWindow : public platform::window::IOwnerWindow {
public:
    struct ErrorBox {
        std::string caption;
        std::string text;
        bool operator==(const ErrorBox&) const = default;
    };

    /// log: where error boxes are written (stderr for a tool); nullptr keeps them silent.
    explicit HeadlessOwnerWindow(HeadlessMessageLoop& loop, std::FILE* log = stderr)
        : m_loop(loop), m_log(log) {}

    bool IsWindowThread() const override { return m_loop.IsLoopThread(); }
    void DispatchQueuedMessages() override { m_loop.RunQueued(); }
    /// Any thread: written and remembered at once.
    void ShowErrorBox(const std::string& caption, const std::string& text) override;

    /// Any thread: the boxes shown so far, oldest first.
    std::vector<ErrorBox> ErrorBoxes() const;
    HeadlessMessageLoop& Loop() { return m_loop; }

private:
    HeadlessMessageLoop& m_loop;
    std::FILE* const m_log;
    mutable std::mutex m_boxMutex;
    std::vector<ErrorBox> m_errorBoxes;
};

}  // namespace kivrel::configurator::core

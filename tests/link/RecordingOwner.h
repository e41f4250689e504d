#pragma once
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/OwnerWindow.h"

// An owner window for tests: the thread that made it is the window thread, boxes are recorded
// instead of shown, and hooks let a test act inside a dispatch or a box.
class RecordingOwner : public IOwnerWindow {
public:
    struct Box {
        std::string caption;
        std::string text;
    };

    bool IsWindowThread() const override { return std::this_thread::get_id() == m_windowThread; }
    void DispatchQueuedMessages() override {
        ++m_dispatches;
        if (onDispatch) onDispatch();
    }
    void ShowErrorBox(const std::string& caption, const std::string& text) override {
        {
            std::lock_guard lock(m_mutex);
            m_boxes.push_back({caption, text});
        }
        if (onBox) onBox();
    }

    std::vector<Box> Boxes() const {
        std::lock_guard lock(m_mutex);
        return m_boxes;
    }
    int Dispatches() const { return m_dispatches.load(); }

    std::function<void()> onDispatch;  // runs inside DispatchQueuedMessages
    std::function<void()> onBox;       // runs inside ShowErrorBox, after the box is recorded

private:
    std::thread::id m_windowThread = std::this_thread::get_id();
    mutable std::mutex m_mutex;
    std::vector<Box> m_boxes;
    std::atomic<int> m_dispatches{0};
};

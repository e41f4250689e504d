/*
 * Stands in for the owner window in engine tests. Frames posted to the QueuedFramePoster reach the
 * registered IRoverWindowEvents only when the test thread calls DispatchQueuedMessages or
 * PumpUntil, and error boxes are recorded under a lock instead of shown.
 */
#include "tests/rover_engine/TestOwnerWindow.h"

void TestOwnerWindow::DispatchQueuedMessages() {
    while (auto frame = m_poster.TryTakeFrame()) {
        // A frame taken while no events are set is dropped, not requeued.
        if (m_events) m_events->OnLinkFrame(std::move(*frame));
    }
}

void TestOwnerWindow::ShowErrorBox(const std::string& caption, const std::string& text) {
    std::lock_guard lock(m_boxesLock);
    m_errorBoxes.push_back({caption, text});
}

bool TestOwnerWindow::PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        // The 20 ms wait keeps done() and the deadline rechecked often.
        auto frame = m_poster.WaitFrame(std::chrono::milliseconds(20));
        if (frame && m_events) m_events->OnLinkFrame(std::move(*frame));
    }
    return true;
}

std::vector<TestOwnerWindow::ErrorBox> TestOwnerWindow::ErrorBoxes() const {
    std::lock_guard lock(m_boxesLock);
    return m_errorBoxes;
}

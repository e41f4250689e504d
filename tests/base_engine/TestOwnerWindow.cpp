/*
 * Hands frames queued by the poster to the attached engine on the test thread, either by draining
 * the queue once or by waiting on it until a condition holds. Error boxes are recorded behind a
 * mutex, so threads other than the test thread may raise them.
 */
#include "tests/base_engine/TestOwnerWindow.h"

#include <utility>

void TestOwnerWindow::DispatchQueuedMessages() {
    // Drains only what is already queued. A frame posted after the queue runs empty waits for the
    // next call.
    while (std::optional<std::vector<uint8_t>> frame = m_poster.TryTakeFrame()) {
        if (m_events != nullptr) m_events->OnLinkFrame(std::move(*frame));
    }
}

void TestOwnerWindow::ShowErrorBox(const std::string& caption, const std::string& text) {
    std::lock_guard lock(m_boxMutex);
    m_errorBoxes.push_back({caption, text});
}

bool TestOwnerWindow::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The deadline is checked only between 20 ms waits, so a call can return up to one wait, plus
    // the last dispatch, after the limit.
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        if (std::optional<std::vector<uint8_t>> frame = m_poster.WaitFrame(std::chrono::milliseconds(20))) {
            if (m_events != nullptr) m_events->OnLinkFrame(std::move(*frame));
        }
    }
    return true;
}

std::vector<TestOwnerWindow::ErrorBox> TestOwnerWindow::ErrorBoxes() const {
    // Returns a copy taken under the lock, so the caller can read it while another thread keeps
    // adding boxes.
    std::lock_guard lock(m_boxMutex);
    return m_errorBoxes;
}

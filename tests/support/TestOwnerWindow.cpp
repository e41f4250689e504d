#include "tests/support/TestOwnerWindow.h"

void TestOwnerWindow::DispatchQueuedMessages() {
    ++m_dispatches;
    if (onDispatch) onDispatch();
    while (std::optional<std::vector<uint8_t>> frame = m_poster.TryTakeFrame()) Deliver(std::move(*frame));
}

void TestOwnerWindow::ShowErrorBox(const std::string& caption, const std::string& text) {
    {
        std::lock_guard lock(m_boxMutex);
        m_errorBoxes.push_back({caption, text});
    }
    if (onBox) onBox();
}

bool TestOwnerWindow::PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        if (std::optional<std::vector<uint8_t>> frame = m_poster.WaitFrame(std::chrono::milliseconds(20))) {
            Deliver(std::move(*frame));
        }
    }
    return true;
}

std::vector<TestOwnerWindow::ErrorBox> TestOwnerWindow::ErrorBoxes() const {
    std::lock_guard lock(m_boxMutex);
    return m_errorBoxes;
}

void TestOwnerWindow::Deliver(std::vector<uint8_t> frame) {
    if (m_receiver) m_receiver(std::move(frame));
}

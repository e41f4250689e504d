#include "tests/support/TestOwnerWindow.h"

namespace kivrel::tests::support {

void TestOwnerWindow::DispatchQueuedMessages() {
    ++m_dispatches;
    if (onDispatch) onDispatch();
    while (std::optional<platform::window::PostedMessage> posted = m_poster.TryTakeMessage())
        Deliver(std::move(*posted));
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
        if (std::optional<platform::window::PostedMessage> posted =
                m_poster.WaitMessage(std::chrono::milliseconds(20))) {
            Deliver(std::move(*posted));
        }
    }
    return true;
}

std::vector<TestOwnerWindow::ErrorBox> TestOwnerWindow::ErrorBoxes() const {
    std::lock_guard lock(m_boxMutex);
    return m_errorBoxes;
}

void TestOwnerWindow::Deliver(platform::window::PostedMessage posted) {
    if (m_receiver) m_receiver(std::move(posted));
}

}  // namespace kivrel::tests::support

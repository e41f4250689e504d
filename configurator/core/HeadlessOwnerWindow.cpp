#include "configurator/core/HeadlessOwnerWindow.h"

namespace kivrel::configurator::core {

void HeadlessOwnerWindow::ShowErrorBox(const std::string& caption, const std::string& text) {
    if (m_log != nullptr) std::fprintf(m_log, "%s: %s\n", caption.c_str(), text.c_str());
    // The log line is written outside the lock; the lock guards only the list, since boxes may
    // come from any thread.
    std::lock_guard lock(m_boxMutex);
    m_errorBoxes.push_back({caption, text});
}

std::vector<HeadlessOwnerWindow::ErrorBox> HeadlessOwnerWindow::ErrorBoxes() const {
    std::lock_guard lock(m_boxMutex);
    return m_errorBoxes;
}

}  // namespace kivrel::configurator::core

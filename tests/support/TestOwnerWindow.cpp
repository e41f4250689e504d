/*
 * Adds counting and test hooks around the headless owner window's dispatch and error box, plus a
 * pump that runs the loop until a condition holds or a deadline passes.
 */
#include "tests/support/TestOwnerWindow.h"

namespace kivrel::tests::support {

void TestOwnerWindow::DispatchQueuedMessages() {
    ++m_dispatches;
    if (onDispatch) onDispatch();
    HeadlessOwnerWindow::DispatchQueuedMessages();
}

void TestOwnerWindow::ShowErrorBox(const std::string& caption, const std::string& text) {
    // The base records the box first, so onBox already sees it.
    HeadlessOwnerWindow::ShowErrorBox(caption, text);
    if (onBox) onBox();
}

bool TestOwnerWindow::PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    // True only when the loop reports Done, not when the deadline of now plus timeout ends it.
    return Loop().RunUntil(done, std::chrono::steady_clock::now() + timeout) ==
           configurator::core::HeadlessMessageLoop::End::Done;
}

}  // namespace kivrel::tests::support

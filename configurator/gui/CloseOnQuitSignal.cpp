#include "configurator/gui/CloseOnQuitSignal.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <cerrno>

#include "platform/qt/DialogWindow.h"

namespace kivrel::configurator::gui {

CloseOnQuitSignal::CloseOnQuitSignal(platform::qt::DialogWindow& window)
    : m_window(window), m_windowLoopLevel(QThread::currentThread()->loopLevel() + 1) {
    if (pipe2(m_pipe.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
        m_pipe = {-1, -1};
        return;
    }
    s_writeFd = m_pipe[1];
    m_notifier = std::make_unique<QSocketNotifier>(m_pipe[0], QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { OnQuitSignal(); });
    struct sigaction action {};
    action.sa_handler = &CloseOnQuitSignal::WriteWakeByte;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &action, &m_previous[i]);
}

CloseOnQuitSignal::~CloseOnQuitSignal() {
    if (m_pipe[0] < 0) return;
    for (size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &m_previous[i], nullptr);
    s_writeFd = -1;
    m_notifier.reset();
    close(m_pipe[0]);
    close(m_pipe[1]);
}

// Runs in whatever thread the signal lands on: only a write, the one thing safe there. A full
// pipe already holds a request, so a lost byte loses nothing.
void CloseOnQuitSignal::WriteWakeByte(int) {
    const int savedErrno = errno;
    const char byte = 1;
    const int fd = s_writeFd.load();
    if (fd >= 0) {
        [[maybe_unused]] const ssize_t written = write(fd, &byte, 1);
    }
    errno = savedErrno;
}

void CloseOnQuitSignal::OnQuitSignal() {
    char bytes[64];
    while (read(m_pipe[0], bytes, sizeof bytes) > 0) {
    }
    if (!m_retryPending) CloseWindow();  // else the close already under way goes on
}

// A box or menu open above the window is closed first (a question counts as answered No), and
// the window closes only when their loops have returned: a box shown for a worker thread holds
// that thread until it returns, and closing the window waits for the workers.
void CloseOnQuitSignal::CloseWindow() {
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    QWidget* modal = QApplication::activeModalWidget();
    const bool boxAbove = modal != nullptr && modal != &m_window;
    if (boxAbove) {
        if (auto* box = qobject_cast<QDialog*>(modal)) {
            box->reject();
        } else {
            modal->close();
        }
    }
    if (boxAbove || QThread::currentThread()->loopLevel() > m_windowLoopLevel) {
        m_retryPending = true;
        QTimer::singleShot(kCloseRetryMs, m_notifier.get(), [this] {
            m_retryPending = false;
            CloseWindow();
        });
        return;
    }
    m_window.CloseForQuitSignal();
}

}  // namespace kivrel::configurator::gui

#pragma once
#include <signal.h>

#include <array>
#include <atomic>
#include <memory>

#include "platform/qt/DialogWindow.h"

class QSocketNotifier;

namespace kivrel::configurator::gui {

/// Turns a request to quit from outside (SIGTERM from the session or `kill`, SIGINT from Ctrl+C in a
/// terminal) into an unattended close of the window, so the program saves its settings and stops
/// its threads as with the close box, without waiting for anyone to answer a box. Window thread; create it
/// right before the window's exec and keep one at a time. Without it (or when its pipe cannot be made) the
/// signals end the program at once.
class CloseOnQuitSignal {
public:
    explicit CloseOnQuitSignal(platform::qt::DialogWindow& window);
    ~CloseOnQuitSignal();
    CloseOnQuitSignal(const CloseOnQuitSignal&) = delete;
    CloseOnQuitSignal& operator=(const CloseOnQuitSignal&) = delete;

private:
    static constexpr std::array<int, 2> kSignals{SIGTERM, SIGINT};
    static constexpr int kCloseRetryMs = 20;

    static void WriteWakeByte(int);
    void OnQuitSignal();
    void CloseWindow();

    static inline std::atomic<int> s_writeFd{-1};

    platform::qt::DialogWindow& m_window;
    const int m_windowLoopLevel;
    std::array<int, 2> m_pipe{-1, -1};
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::array<struct sigaction, kSignals.size()> m_previous{};
    bool m_retryPending = false;
};

}  // namespace kivrel::configurator::gui

#pragma once
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QString>
#include <QThread>
#include <QTimer>
#include <array>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/ThreadPriority.h"
#include "platform/qt/ApplicationIcon.h"
#include "platform/qt/SingleInstance.h"

/// Setting.ini in the folder that is current now. Taken once at start: a file dialog may change the
/// current folder later, and the settings stay where they were.
inline std::filesystem::path SettingsFileInCurrentFolder() {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    return (error ? std::filesystem::path(".") : folder) / "Setting.ini";
}

/// A program's window wired to its logic as the program runs them: the dialog forwards every event
/// to the engine, the engine reaches the window only as its view, owner and frame poster, and the
/// engine has started (settings loaded, sender running, no port open). Window thread.
/// Dialog: the program's window (its IOwnerWindow, view and frame poster); Engine: its logic.
template <typename Dialog, typename Engine>
class ConfiguratorWindow {
public:
    explicit ConfiguratorWindow(const std::filesystem::path& iniPath)
        : m_dialog(nullptr), m_engine(m_dialog, m_dialog, m_dialog.FramePoster(), iniPath) {
        m_dialog.SetEvents(&m_engine);
        m_engine.Start();
    }
    ~ConfiguratorWindow() {
        // Frames still queued for the window must not reach an engine that is going away.
        m_dialog.SetEvents(nullptr);
    }
    ConfiguratorWindow(const ConfiguratorWindow&) = delete;
    ConfiguratorWindow& operator=(const ConfiguratorWindow&) = delete;

    Dialog& Window() { return m_dialog; }
    Engine& Logic() { return m_engine; }

private:
    Dialog m_dialog;
    Engine m_engine;  // after the dialog: stops its threads before the window goes
};

/// Turns a request to quit from outside (SIGTERM from the session or `kill`, SIGINT from Ctrl+C in a
/// terminal) into the close request of the window, so the program saves its settings and stops its
/// threads as with the close box. Window thread; create it right before the window's exec and keep
/// one at a time. Without it (or when its pipe cannot be made) the signals end the program at once.
class CloseOnQuitSignal {
public:
    explicit CloseOnQuitSignal(QWidget& window)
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

    ~CloseOnQuitSignal() {
        if (m_pipe[0] < 0) return;
        for (size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &m_previous[i], nullptr);
        s_writeFd = -1;
        m_notifier.reset();
        close(m_pipe[0]);
        close(m_pipe[1]);
    }
    CloseOnQuitSignal(const CloseOnQuitSignal&) = delete;
    CloseOnQuitSignal& operator=(const CloseOnQuitSignal&) = delete;

private:
    static constexpr std::array<int, 2> kSignals{SIGTERM, SIGINT};
    static constexpr int kCloseRetryMs = 20;

    // Runs in whatever thread the signal lands on: only a write, the one thing safe there. A full
    // pipe already holds a request, so a lost byte loses nothing.
    static void WriteWakeByte(int) {
        const int savedErrno = errno;
        const char byte = 1;
        const int fd = s_writeFd.load();
        if (fd >= 0) {
            [[maybe_unused]] const ssize_t written = write(fd, &byte, 1);
        }
        errno = savedErrno;
    }

    void OnQuitSignal() {
        char bytes[64];
        while (read(m_pipe[0], bytes, sizeof bytes) > 0) {
        }
        if (!m_retryPending) CloseWindow();  // else the close already under way goes on
    }

    // A box or menu open above the window is closed first (a question counts as answered No), and
    // the window closes only when their loops have returned: a box shown for a worker thread holds
    // that thread until it returns, and closing the window waits for the workers.
    void CloseWindow() {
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
        m_window.close();
    }

    static inline std::atomic<int> s_writeFd{-1};

    QWidget& m_window;
    const int m_windowLoopLevel;
    std::array<int, 2> m_pipe{-1, -1};
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::array<struct sigaction, kSignals.size()> m_previous{};
    bool m_retryPending = false;
};

/// The start of both programs: high priority, one copy per user (a second start brings the first
/// window forward and ends), the settings file fixed in the folder that is current at start, then
/// the window with its program logic until the window closes.
template <typename Dialog, typename Engine>
int RunConfiguratorProgram(int argc, char** argv, const QString& instanceName, ApplicationIconKind icon) {
    platform::RaiseProcessPriority();
    QApplication app(argc, argv);
    SingleInstance instance(instanceName);
    if (!instance.AcquireOrActivate()) return 0;

    const std::filesystem::path iniPath = SettingsFileInCurrentFolder();
    QApplication::setWindowIcon(ApplicationIcon(icon));
    ConfiguratorWindow<Dialog, Engine> program(iniPath);
    instance.SetActivationHandler([&program] { SingleInstance::BringToFront(program.Window()); });
    CloseOnQuitSignal quitSignal(program.Window());
    program.Window().exec();
    return 0;
}

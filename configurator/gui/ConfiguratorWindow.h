#pragma once
#include <filesystem>
#include <system_error>
#include <utility>

namespace kivrel::configurator::gui {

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
/// Dialog: the program's window (its IOwnerWindow, view and frame poster); Engine: its logic,
/// given the window, iniPath and what else the program hands it (engineArgs: the base's USB back end).
template <typename Dialog, typename Engine>
class ConfiguratorWindow {
public:
    template <typename... EngineArgs>
    explicit ConfiguratorWindow(const std::filesystem::path& iniPath, EngineArgs&&... engineArgs)
        : m_dialog(nullptr),
          m_engine(m_dialog, m_dialog, m_dialog.MessagePoster(), iniPath,
                   std::forward<EngineArgs>(engineArgs)...) {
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

}  // namespace kivrel::configurator::gui

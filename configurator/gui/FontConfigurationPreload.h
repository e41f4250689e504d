#pragma once
#include <thread>

namespace kivrel::configurator::gui {

/// Reads the system's font configuration on a thread of its own while the program connects to the
/// display. The first text measured, which sizes the window, would otherwise wait for the parse of
/// every configuration file and font cache first; started early, that runs beside Qt's set-up.
class FontConfigurationPreload {
public:
    FontConfigurationPreload();
    /// Waits for the thread: call before the first font is used. The destructor waits too.
    void Wait();
    ~FontConfigurationPreload();

    FontConfigurationPreload(const FontConfigurationPreload&) = delete;
    FontConfigurationPreload& operator=(const FontConfigurationPreload&) = delete;

private:
    std::thread m_thread;
};

}  // namespace kivrel::configurator::gui

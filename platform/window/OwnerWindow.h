#pragma once
#include <string>

namespace kivrel::platform::window {

// What the serial port, the sender and the close sequence need of the window that owns them.
class IOwnerWindow {
public:
    virtual ~IOwnerWindow() = default;
    /// Any thread: true when called on the window thread.
    virtual bool IsWindowThread() const = 0;
    /// Window thread: handles the messages already queued for the window, then returns.
    /// Loops that wait for a worker call this so that the window stays responsive.
    virtual void DispatchQueuedMessages() = 0;
    /// Any thread: shows a modal error box (OK button, error icon) owned by the window and
    /// returns when the user has closed it.
    virtual void ShowErrorBox(const std::string& caption, const std::string& text) = 0;
};

}  // namespace kivrel::platform::window

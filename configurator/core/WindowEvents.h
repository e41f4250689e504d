#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "configurator/core/WindowCloseKind.h"

namespace kivrel::configurator::core {

// What a program's window forwards to its logic, whichever program it is. Every call runs on the
// window thread.
class IWindowEvents {
public:
    virtual ~IWindowEvents() = default;
    /// A push button was clicked (by mouse or Space), by its id.
    virtual void OnButtonClicked(int id) = 0;
    /// Enter anywhere in the window (the focus has already moved to the dialog).
    virtual void OnEnterKey() = 0;
    /// The error-code tooltip asks for its text.
    virtual std::string ErrorTooltipText() const = 0;
    /// A block a worker posted to the window (platform/window/WindowMessages.h), now on the window thread.
    virtual void OnWindowMessage(uint32_t message, std::vector<uint8_t> block) = 0;
    /// The window is about to go away. Returns when every worker has stopped.
    virtual void OnWindowClosing(WindowCloseKind kind) = 0;
};

}  // namespace kivrel::configurator::core

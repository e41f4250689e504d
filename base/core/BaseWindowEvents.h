#pragma once
#include <cstdint>
#include <string>
#include <vector>

// What the base window forwards to the program logic. Every call runs on the window thread.
class IBaseWindowEvents {
public:
    virtual ~IBaseWindowEvents() = default;
    /// A push button was clicked (by mouse or Space), by its id.
    virtual void OnButtonClicked(int id) = 0;
    /// The user changed a parameter control: a combo's selection or a check box of the set.
    virtual void OnParamControlChanged(int id) = 0;
    /// Enter anywhere in the window (the focus has already moved to the dialog).
    virtual void OnEnterKey() = 0;
    /// The error-code tooltip asks for its text.
    virtual std::string ErrorTooltipText() const = 0;
    /// A received reply frame, handed over from the reader thread.
    virtual void OnLinkFrame(std::vector<uint8_t> frame) = 0;
    /// The window is about to go away: saveSettings is true for a close request, false for Escape.
    /// Returns when every worker has stopped.
    virtual void OnWindowClosing(bool saveSettings) = 0;
};

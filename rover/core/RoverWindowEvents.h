#pragma once
#include <cstdint>
#include <string>
#include <vector>

// What the rover window forwards to the program logic. Every call runs on the window thread.
class IRoverWindowEvents {
public:
    virtual ~IRoverWindowEvents() = default;
    virtual void OnButtonClicked(int id) = 0;
    /// Selection change of the radio type box 1265.
    virtual void OnRadioTypeChanged() = 0;
    /// The port box 1268 is about to drop down / its selection changed.
    virtual void OnPortDropDown() = 0;
    virtual void OnPortSelectionChanged() = 0;
    virtual void OnEnterKey() = 0;
    virtual std::string ErrorTooltipText() const = 0;
    virtual void OnLinkFrame(std::vector<uint8_t> frame) = 0;
    /// saveSettings: true for a close request, false for Escape. Returns when every worker has stopped.
    virtual void OnWindowClosing(bool saveSettings) = 0;
};

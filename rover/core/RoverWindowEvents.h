#pragma once
#include "configurator/core/WindowEvents.h"

namespace kivrel::rover::core {

// What the rover window forwards to the program logic besides the common events. Window thread.
class IRoverWindowEvents : public configurator::core::IWindowEvents {
public:
    /// Selection change of the radio type box rover_id::kRadioType (1265).
    virtual void OnRadioTypeChanged() = 0;
    /// The port box rover_id::kPortList (1268) is about to drop down / its selection changed.
    virtual void OnPortDropDown() = 0;
    virtual void OnPortSelectionChanged() = 0;
};

}  // namespace kivrel::rover::core

#pragma once
#include "configurator/core/WindowEvents.h"

// What the base window forwards to the program logic besides the common events. Window thread.
class IBaseWindowEvents : public IWindowEvents {
public:
    /// The user changed a parameter control: a combo's selection or a check box of the set.
    virtual void OnParamControlChanged(int id) = 0;
};

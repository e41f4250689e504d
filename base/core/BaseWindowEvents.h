#pragma once
#include "configurator/core/WindowEvents.h"

namespace kivrel::base::core {

// What the base window forwards to the program logic besides the common events. Window thread.
class IBaseWindowEvents : public configurator::core::IWindowEvents {
public:
    /// The user changed a parameter control: a combo's selection or a check box of the set.
    virtual void OnParamControlChanged(int id) = 0;
};

}  // namespace kivrel::base::core

#pragma once
#include "configurator/core/PortOpenDiagnosis.h"
#include "platform/window/OwnerWindow.h"

namespace kivrel::configurator::core {

// The status line of a port that did not open keeps its fixed text, which reads as a cable
// problem, and the cause stays in a tooltip and on standard error, which nobody sees from the
// desktop menu. So the first time in a run that a port does not open for a cause the user can fix
// (permission, or a system service that holds or took the port), a box says why and what to do.
class PortAccessNotice {
public:
    explicit PortAccessNotice(platform::window::IOwnerWindow& owner) : m_owner(owner) {}

    /// Window thread, after a failed open: shows the box for diagnosis unless it is of another
    /// cause or the box was shown already.
    void OnOpenFailed(const PortOpenDiagnosis& diagnosis);

private:
    platform::window::IOwnerWindow& m_owner;
    bool m_bShown = false;
};

}  // namespace kivrel::configurator::core

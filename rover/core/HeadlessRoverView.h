#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "configurator/core/HeadlessConfiguratorView.h"
#include "rover/core/RoverView.h"

namespace kivrel::rover::core {

// The rover window without widgets: the common headless view plus the parameter controls and the
// port box, which keep their state as the real ones do, so the engine collects back the set it
// showed. What a user would choose goes into paramControls and selectedPort. Window thread.
class HeadlessRoverView : public configurator::core::HeadlessConfiguratorView, public IRoverView {
public:
    /// A window as created: connect and upgrade captions, no port listed. log: as for
    /// HeadlessConfiguratorView.
    explicit HeadlessRoverView(std::FILE* log = stderr);

    void ShowParamSet(const RoverParams& params) override;
    void CollectParamSet(RoverParams& params) const override { params = paramControls; }
    void SetPortEntries(const std::vector<std::string>& names) override;
    void SelectPort(int index) override;
    int SelectedPort() const override { return selectedPort; }
    std::string PortEntry(int index) const override;

    // What the controls hold.
    RoverParams paramControls;             // radio type index (-1 none) and both addresses
    std::vector<std::string> portEntries;  // sorted as the box sorts them
    int selectedPort = -1;                 // -1 none
};

}  // namespace kivrel::rover::core

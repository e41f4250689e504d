#pragma once
#include <string>
#include <vector>

#include "rover/core/RoverView.h"
#include "tests/support/RecordingConfiguratorView.h"

namespace kivrel::rover::core {

// The rover window for the engine tests: the common recording view plus the parameter controls
// and the port box, which keep their state like the real ones.
class RecordingRoverView : public tests::support::RecordingConfiguratorView, public IRoverView {
public:
    // Recorded.
    std::vector<RoverParams> shownParamSets;

    // What the user did or will do.
    RoverParams paramControls;  // radio type index (-1 none) and both addresses as in the controls

    // The port box: sorted entries and the selection (-1 none).
    std::vector<std::string> portEntries;
    int selectedPort = -1;

    void ShowParamSet(const RoverParams& params) override;
    void CollectParamSet(RoverParams& params) const override { params = paramControls; }
    void SetPortEntries(const std::vector<std::string>& names) override;
    void SelectPort(int index) override;
    int SelectedPort() const override { return selectedPort; }
    std::string PortEntry(int index) const override;
};

}  // namespace kivrel::rover::core

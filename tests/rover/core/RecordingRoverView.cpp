/*
 * Keeps in memory what the engine asks the rover window to show: every parameter set, the
 * controls' values with a radio type outside the box's entries shown as -1, and sorted port
 * entries whose selection falls to -1 when out of range.
 */
#include "tests/rover/core/RecordingRoverView.h"

#include <algorithm>

namespace kivrel::rover::core {

namespace {
// The radio type box holds "LC6600" and "CX670X".
constexpr int kRadioTypeEntries = 2;
}  // namespace

void RecordingRoverView::ShowParamSet(const RoverParams& params) {
    shownParamSets.push_back(params);
    paramControls = params;
    const bool namesEntry = 0 <= params.m_combo_radio_type && params.m_combo_radio_type < kRadioTypeEntries;
    if (!namesEntry) paramControls.m_combo_radio_type = -1;
}

void RecordingRoverView::SetPortEntries(const std::vector<std::string>& names) {
    portEntries = names;
    std::sort(portEntries.begin(), portEntries.end());
    // A new list clears the selection.
    selectedPort = -1;
}

void RecordingRoverView::SelectPort(int index) {
    selectedPort = 0 <= index && index < static_cast<int>(portEntries.size()) ? index : -1;
}

std::string RecordingRoverView::PortEntry(int index) const {
    return 0 <= index && index < static_cast<int>(portEntries.size()) ? portEntries[index] : std::string();
}

}  // namespace kivrel::rover::core

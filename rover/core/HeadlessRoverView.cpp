/*
 * Keeps the rover window's parameter and port-box state without widgets, holding values as the
 * real controls would. A radio type outside the two box entries reads as no selection. The port
 * list is sorted on every fill and loses its selection. Indexes out of range give -1 or an empty
 * name.
 */
#include "rover/core/HeadlessRoverView.h"

#include <algorithm>

#include "rover/core/RoverControlIds.h"
#include "rover/core/RoverTexts.h"

namespace kivrel::rover::core {

namespace {
// The radio type box holds "LC6600" and "CX670X".
constexpr int kRadioTypeEntries = 2;
}  // namespace

HeadlessRoverView::HeadlessRoverView(std::FILE* log) : HeadlessConfiguratorView(rover_id::kStatusLine, log) {
    controlTexts[rover_id::kConnect] = Tr(rover_text::kConnect);
    controlTexts[rover_id::kStartUpgrade] = Tr(rover_text::kStartUpgrade);
}

void HeadlessRoverView::ShowParamSet(const RoverParams& params) {
    paramControls = params;
    // Example: m_combo_radio_type 2 or -5 fails the 0..1 check and is stored as -1, as a two-entry
    // box would show nothing.
    const bool namesEntry = 0 <= params.m_combo_radio_type && params.m_combo_radio_type < kRadioTypeEntries;
    if (!namesEntry) paramControls.m_combo_radio_type = -1;
}

void HeadlessRoverView::SetPortEntries(const std::vector<std::string>& names) {
    portEntries = names;
    std::sort(portEntries.begin(), portEntries.end());
    selectedPort = -1;
}

void HeadlessRoverView::SelectPort(int index) {
    selectedPort = 0 <= index && index < static_cast<int>(portEntries.size()) ? index : -1;
}

std::string HeadlessRoverView::PortEntry(int index) const {
    return 0 <= index && index < static_cast<int>(portEntries.size()) ? portEntries[index] : std::string();
}

}  // namespace kivrel::rover::core

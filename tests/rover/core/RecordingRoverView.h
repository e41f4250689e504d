#pragma once
#include <vector>

#include "rover/core/HeadlessRoverView.h"
#include "tests/support/RecordingView.h"

namespace kivrel::rover::core {

// The rover window for the engine tests: the headless one, silent, that also records every set
// it was asked to show.
class RecordingRoverView : public tests::support::RecordingView<HeadlessRoverView> {
public:
    void ShowParamSet(const RoverParams& params) override {
        shownParamSets.push_back(params);
        HeadlessRoverView::ShowParamSet(params);
    }

    std::vector<RoverParams> shownParamSets;
};

}  // namespace kivrel::rover::core

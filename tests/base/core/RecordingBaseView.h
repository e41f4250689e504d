#pragma once
#include <cstdint>
#include <vector>

#include "base/core/HeadlessBaseView.h"
#include "tests/support/RecordingView.h"

namespace kivrel::base::core {

// The base window for the engine tests: the headless one, silent, that also records every set
// it was asked to show.
class RecordingBaseView : public tests::support::RecordingView<HeadlessBaseView> {
public:
    struct ShownSet {
        BaseParamSet set;
        int32_t voltCalib = 0;
    };

    void ShowParamSet(const BaseParamSet& set, int32_t voltCalib) override {
        shownSets.push_back({set, voltCalib});
        HeadlessBaseView::ShowParamSet(set, voltCalib);
    }

    std::vector<ShownSet> shownSets;
};

}  // namespace kivrel::base::core

#pragma once
#include <optional>
#include <vector>

#include "base/core/BaseView.h"
#include "tests/support/RecordingConfiguratorView.h"

namespace kivrel::base::core {

// The base window for the engine tests: the common recording view plus what only the base window
// has; it holds the edit texts and control values a user would have entered.
class RecordingBaseView : public tests::support::RecordingConfiguratorView, public IBaseView {
public:
    struct ShownSet {
        BaseParamSet set;
        int32_t voltCalib = 0;
    };

    RecordingBaseView();

    void ShowVoltCalib(bool show) override { voltCalibShown = show; }
    void ShowValidationFailure(const ValidationFailure& failure) override {
        validationFailures.push_back(failure);
    }
    BaseEditTexts EditTexts() const override { return editTexts; }
    void ShowParamSet(const BaseParamSet& set, int32_t voltCalib) override {
        shownSets.push_back({set, voltCalib});
    }
    void CollectParamSet(BaseParamSet& set) const override;

    // Recorded.
    std::optional<bool> voltCalibShown;
    std::vector<ValidationFailure> validationFailures;
    std::vector<ShownSet> shownSets;

    // Scripted by the test.
    BaseEditTexts editTexts;  // a fresh window: every edit 0, 1181 at 12000
    BaseParamSet controls;    // IP controls, check boxes, combos (-1: no selection)
};

}  // namespace kivrel::base::core

#pragma once
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include "base/core/BaseParamSet.h"
#include "base/core/BaseView.h"
#include "configurator/core/HeadlessConfiguratorView.h"

namespace kivrel::base::core {

// The base window without widgets: the common headless view plus the parameter controls. A shown
// set fills the edits (as decimal texts) and the other controls, and the engine collects it back
// from them, so "show the device's set" and "upload this set" work as in the window. What a user
// would type goes into editTexts and controls. Validation failures are written to the log and
// remembered. Window thread.
class HeadlessBaseView : public configurator::core::HeadlessConfiguratorView, public IBaseView {
public:
    /// A window as created: connect, gamepad and upgrade captions, every edit 0, base_id::kVoltCalibEdit
    /// (1181) at kInitialVoltCalib. log: as for HeadlessConfiguratorView.
    explicit HeadlessBaseView(std::FILE* log = stderr);

    void ShowVoltCalib(bool show) override { voltCalibShown = show; }
    void ShowValidationFailure(const ValidationFailure& failure) override;
    BaseEditTexts EditTexts() const override { return editTexts; }
    void ShowParamSet(const BaseParamSet& set, int32_t voltCalib) override;
    void CollectParamSet(BaseParamSet& set) const override;

    // What the engine showed.
    std::optional<bool> voltCalibShown;
    std::vector<ValidationFailure> validationFailures;

    // What the controls hold: the 67 edits' texts, and the IP controls, check boxes and combos
    // (-1: no selection) in a set whose edit fields are not read.
    BaseEditTexts editTexts;
    BaseParamSet controls;
};

}  // namespace kivrel::base::core

#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "base/core/BaseParamSet.h"
#include "base/core/BaseParamValidation.h"
#include "configurator/core/ConfiguratorView.h"

namespace kivrel::base::core {

// What the base link engine needs of its window besides the common view: the error-code box is
// base_id::kErrorCode, the command controls are the fifteen of base_id::kCommandCtrls. Controls are
// named by their ids (base/core/BaseControlIds.h). Every call runs on the window thread.
class IBaseView : public virtual configurator::core::IConfiguratorView {
public:
    /// Shows or hides base_id::kCalibVoltage and base_id::kVoltCalibEdit (the VOLT_CALIB setting).
    virtual void ShowVoltCalib(bool show) = 0;

    /// Message box of a failed validation, then the focus on the edit with its text selected.
    virtual void ShowValidationFailure(const ValidationFailure& failure) = 0;

    /// The texts of the 67 integer edits, for the validating data exchange.
    virtual BaseEditTexts EditTexts() const = 0;
    /// Shows the set (edits as decimal, IP controls, check boxes, combos) and base_id::kVoltCalibEdit (1181)
    /// from voltCalib. Never counts as a user change.
    virtual void ShowParamSet(const BaseParamSet& set, int32_t voltCalib) = 0;
    /// Takes the IP controls, the 34 check boxes and the 20 combos into set (-1 for no selection).
    virtual void CollectParamSet(BaseParamSet& set) const = 0;
};

}  // namespace kivrel::base::core

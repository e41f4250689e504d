#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "configurator/core/ConfiguratorView.h"
#include "rover/core/RoverParams.h"

namespace kivrel::rover::core {

// What the rover link engine needs of its window besides the common view: the error-code box is
// rover_id::kErrorCode, the command controls are the parameter group rover_id::kCommandCtrls.
// Controls are named by their ids (rover/core/RoverControlIds.h). Every call runs on the window
// thread.
class IRoverView : public virtual configurator::core::IConfiguratorView {
public:
    /// Radio type box, IP controls. An index that names no entry leaves no selection.
    virtual void ShowParamSet(const RoverParams& params) = 0;
    virtual void CollectParamSet(RoverParams& params) const = 0;

    /// Port box rover_id::kPortList (1268) (sorted as text by the box): replace its entries; select an index
    /// (-1 none); read the selected index (-1 none) and an entry's text.
    virtual void SetPortEntries(const std::vector<std::string>& names) = 0;
    virtual void SelectPort(int index) = 0;
    virtual int SelectedPort() const = 0;
    virtual std::string PortEntry(int index) const = 0;
};

}  // namespace kivrel::rover::core

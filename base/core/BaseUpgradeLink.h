#pragma once
#include <optional>

#include "base/core/BaseParamSet.h"
#include "base/core/BaseSettings.h"

namespace kivrel::base::core {

// What the firmware upgrade needs of the base link engine. Window thread.
class IBaseUpgradeLink {
public:
    virtual ~IBaseUpgradeLink() = default;
    /// The disconnect steps without a status text: close the port, drop the pending command, ask
    /// for the download again, disable the command controls, caption "连接设备".
    virtual void DisconnectLink() = 0;
    /// The USB ids of the master and slave serial converters, as loaded from Setting.ini.
    virtual const BaseSettings& Settings() const = 0;
    /// The parameter set the engine holds, when a download from the controller has finished since
    /// the port was last opened; nothing otherwise.
    virtual std::optional<BaseParamSet> DownloadedParamSet() const = 0;
};

}  // namespace kivrel::base::core

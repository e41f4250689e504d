#pragma once
#include <cstdint>
#include <optional>

#include "rover/core/RoverParams.h"

namespace kivrel::rover::core {

// What the firmware upgrade needs of the rover link engine. Window thread.
class IRoverUpgradeLink {
public:
    virtual ~IRoverUpgradeLink() = default;
    /// Hands the port over to the upgrade with the disconnect steps, without a status text: close
    /// it, drop the pending command, ask for page 0x11 again (so status replies still queued from
    /// the port are ignored), disable the parameter group, caption "连接设备".
    virtual void CloseLinkForUpgrade() = 0;
    /// The COM number of the selected port (COM_NUM).
    virtual int32_t ComNumber() const = 0;
    /// The parameters the engine holds, when a download from the rover has finished since the
    /// port was last opened; nothing otherwise.
    virtual std::optional<RoverParams> DownloadedParams() const = 0;
};

}  // namespace kivrel::rover::core

/*
 * Backs up the rover's downloaded parameters as a "*.kvlr" file before a firmware upgrade, by
 * writing them through WriteParamFile.
 */
#include "rover/core/RoverUpgradeDevice.h"

#include <optional>

#include "configurator/core/ParamBackup.h"
#include "rover/core/RoverParamFile.h"

namespace kivrel::rover::core {

void RoverUpgradeDevice::BackUpParams() {
    const std::optional<RoverParams> params = m_link.DownloadedParams();
    // With no finished download there is nothing to keep, so no backup is written.
    if (!params) return;
    configurator::core::SaveParamBackup(
        "rover-params", ".kvlr",
        [&params](const std::filesystem::path& path) { return WriteParamFile(path, *params); });
}

}  // namespace kivrel::rover::core

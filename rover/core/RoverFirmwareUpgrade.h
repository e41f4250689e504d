#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "configurator/core/ConfiguratorView.h"
#include "platform/window/MessagePoster.h"
#include "rover/core/RoverUpgradeLink.h"
#include "upgrade/CSkarnelIAPLibExp.h"

namespace kivrel::rover::core {

// The rover's firmware upgrade: buttons 1031 "打开固件" and 1032 "开始升级"/"停止升级", and the
// upgrade library's reports. The library takes over the selected port, so the link hands it over
// first. Window thread.
class RoverFirmwareUpgrade {
public:
    RoverFirmwareUpgrade(configurator::core::IConfiguratorView& view, IRoverUpgradeLink& link);
    RoverFirmwareUpgrade(const RoverFirmwareUpgrade&) = delete;
    RoverFirmwareUpgrade& operator=(const RoverFirmwareUpgrade&) = delete;

    /// Once, as the window initialises: the library's reports go to poster as WM_IAP_STATUS.
    void Init(platform::window::IMessagePoster* poster);

    void OnBnClickedOpenFirmware();
    void OnBnClickedStartUpgrade();
    /// WM_IAP_STATUS: one status record of the library (code at byte 0, percentage at byte 24).
    void OnIapStatus(const std::vector<uint8_t>& record);

private:
    void StartUpgrade();
    /// A firmware may reset the parameters: keep the downloaded ones in a file first.
    void BackUpParams();

    configurator::core::IConfiguratorView& m_view;
    IRoverUpgradeLink& m_link;
    std::string m_strFirmwarePath;
    // Set by a stop until the next start: reports the library posted before the stop may still be
    // queued, and would show an upgrade that no longer runs.
    bool m_bStopped = false;
    upgrade::CSkarnelIAPLibExp m_iapLib;  // last: its destructor ends the upgrade thread before the rest goes
};

}  // namespace kivrel::rover::core

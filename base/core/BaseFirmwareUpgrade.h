#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/core/BaseUpgradeLink.h"
#include "configurator/core/ConfiguratorView.h"
#include "platform/window/MessagePoster.h"
#include "upgrade/CSkarnelIAPLibExp.h"

namespace kivrel::base::core {

// The firmware upgrade of the remote controller's master and slave MCUs: buttons 1031 "打开固件"
// and 1032 "开始升级"/"停止升级", and the upgrade library's reports. The file's extension names the
// MCU, whose serial converter is found by its USB ids; the master shares its port with the link,
// which is therefore disconnected first. Window thread.
class BaseFirmwareUpgrade {
public:
    BaseFirmwareUpgrade(configurator::core::IConfiguratorView& view, IBaseUpgradeLink& link);
    BaseFirmwareUpgrade(const BaseFirmwareUpgrade&) = delete;
    BaseFirmwareUpgrade& operator=(const BaseFirmwareUpgrade&) = delete;

    /// Once, as the window initialises: the library's reports go to poster as WM_IAP_STATUS.
    void Init(platform::window::IMessagePoster* poster);

    void OnBnClickedOpenFirmware();
    void OnBnClickedStartUpgrade();
    /// WM_IAP_STATUS: one status record of the library (code at byte 0, percentage at byte 24).
    void OnIapStatus(const std::vector<uint8_t>& record);

    /// The COM number the next start hands to the library (-1: no port of the file's MCU).
    int32_t UpgradePort() const { return m_nUpgradePort; }

private:
    void StopUpgrade();
    void StartUpgrade();
    /// A firmware may reset the parameters: keep the downloaded ones in a file first.
    void BackUpParams();
    /// The COM number of the serial converter with the USB ids of the file's MCU; -1 when none.
    int32_t FindUpgradePort() const;

    configurator::core::IConfiguratorView& m_view;
    IBaseUpgradeLink& m_link;
    std::string m_strUpgradeTarget;  // the MCU of the file opened last, for the next start
    // The MCU of the upgrade started last: its reports name it, whatever file was opened since.
    std::string m_strRunningTarget;
    std::string m_strFirmwarePath;
    std::string m_strUpgradeVid;  // the USB ids of the file's MCU; empty for another kind of file
    std::string m_strUpgradePid;
    int32_t m_nUpgradePort = -1;
    // Set by a stop until the next start: reports the library posted before the stop may still be
    // queued, and would show an upgrade that no longer runs.
    bool m_bStopped = false;
    upgrade::CSkarnelIAPLibExp m_iapLib;  // last: its destructor ends the upgrade thread before the rest goes
};

}  // namespace kivrel::base::core

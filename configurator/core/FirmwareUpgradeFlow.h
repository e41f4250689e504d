#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "configurator/core/ConfiguratorView.h"
#include "configurator/core/FirmwareUpgradeTable.h"
#include "configurator/core/UpgradeDevice.h"
#include "platform/window/MessagePoster.h"
#include "upgrade/CSkarnelIAPLibExp.h"

namespace kivrel::configurator::core {

// The firmware upgrade of either program: the buttons "打开固件" and "开始升级"/"停止升级", and the
// upgrade library's reports in the status line and the progress bar. The device says which MCU
// and port; the table gives the controls and texts. Window thread.
class FirmwareUpgradeFlow {
public:
    /// device and table outlive the flow.
    FirmwareUpgradeFlow(IConfiguratorView& view, IUpgradeDevice& device, const FirmwareUpgradeTable& table);
    FirmwareUpgradeFlow(const FirmwareUpgradeFlow&) = delete;
    FirmwareUpgradeFlow& operator=(const FirmwareUpgradeFlow&) = delete;

    /// Once, as the window initialises: the library's reports go to poster as WM_IAP_STATUS.
    void Init(platform::window::IMessagePoster* poster);

    void OnBnClickedOpenFirmware();
    void OnBnClickedStartUpgrade();
    /// WM_IAP_STATUS: one status record of the library (code at byte 0, percentage at byte 24).
    void OnIapStatus(const std::vector<uint8_t>& record);

private:
    void StartUpgrade();
    void StopUpgrade();

    IConfiguratorView& m_view;
    IUpgradeDevice& m_device;
    const FirmwareUpgradeTable& m_table;
    std::string m_strFirmwarePath;
    // The MCU of the upgrade started last: its reports name it, whatever file was opened since.
    std::string m_strRunningTarget;
    // Set by a stop until the next start: reports the library posted before the stop may still be
    // queued, and would show an upgrade that no longer runs.
    bool m_bStopped = false;
    upgrade::CSkarnelIAPLibExp m_iapLib;  // last: its destructor ends the upgrade thread before the rest goes
};

}  // namespace kivrel::configurator::core

#include "base/core/BaseFirmwareUpgrade.h"

#include <chrono>
#include <optional>
#include <thread>

#include "base/core/BaseControlIds.h"
#include "base/core/BaseParamFile.h"
#include "base/core/BaseTexts.h"
#include "configurator/core/ParamBackup.h"
#include "platform/os/FileExtension.h"
#include "platform/ports/SerialPortDiscovery.h"
#include "upgrade/IapStatusRecord.h"

namespace kivrel::base::core {

namespace {

// Gives the MCU time to let go of the port before the library opens it.
constexpr std::chrono::milliseconds kEnterUpgradeWait{100};

struct EndReport {
    int32_t code;
    platform::locale::UiText suffix;
    platform::window::ColorRef color;
};

constexpr EndReport kEndReports[] = {
    {upgrade::iap::kStatusPortOpenFailed, base_text::kUpgradePortFailedSuffix, platform::window::kColorRed},
    {upgrade::iap::kStatusSucceeded, base_text::kUpgradeDoneSuffix, platform::window::kColorBlack},
    {upgrade::iap::kStatusWrongDevice, base_text::kWrongDeviceSuffix, platform::window::kColorRed},
    {upgrade::iap::kStatusStepFailed, base_text::kUpgradeStepFailedSuffix, platform::window::kColorRed},
};

}  // namespace

BaseFirmwareUpgrade::BaseFirmwareUpgrade(configurator::core::IConfiguratorView& view, IBaseUpgradeLink& link)
    : m_view(view), m_link(link) {}

void BaseFirmwareUpgrade::Init(platform::window::IMessagePoster* poster) { m_iapLib.Init(poster); }

void BaseFirmwareUpgrade::OnBnClickedOpenFirmware() {
    const std::optional<std::filesystem::path> path =
        m_view.AskFilePath({platform::window::FileDialogMode::Open, Tr(base_text::kFirmwareFileFilter),
                            base_text::kFirmwareFileDefaultExt, ""});
    if (!path) return;
    m_strFirmwarePath = path->string();
    const BaseSettings& settings = m_link.Settings();
    const std::string extension = platform::os::LowerFileExtension(*path);
    m_strUpgradeVid.clear();
    m_strUpgradePid.clear();
    if (extension == "bgsf") {
        m_strUpgradeVid = settings.m_strMainVid;
        m_strUpgradePid = settings.m_strMainPid;
        m_strUpgradeTarget = Tr(base_text::kUpgradeTargetMaster);
    } else if (extension == "bmcf") {
        m_strUpgradeVid = settings.m_strSlavVid;
        m_strUpgradePid = settings.m_strSlavPid;
        m_strUpgradeTarget = Tr(base_text::kUpgradeTargetSlave);
    }
    m_view.ShowStatusText(platform::window::kColorBlack,
                          m_strUpgradeTarget + Tr(base_text::kFirmwareOpenedSuffix));
    m_nUpgradePort = FindUpgradePort();
    m_view.EnableControl(base_id::kStartUpgrade, true);
}

int32_t BaseFirmwareUpgrade::FindUpgradePort() const {
    std::vector<platform::ports::SerialInfo> ports;
    platform::ports::EnumSerialPorts(ports);
    return platform::ports::FindPortNumber(ports, m_strUpgradeVid, m_strUpgradePid);
}

void BaseFirmwareUpgrade::OnBnClickedStartUpgrade() {
    if (m_view.ControlText(base_id::kStartUpgrade) != Tr(base_text::kStartUpgrade)) {
        StopUpgrade();
    } else {
        StartUpgrade();
    }
}

void BaseFirmwareUpgrade::StopUpgrade() {
    // No end report follows a stop, so the button turns back here; the status line keeps its text.
    m_iapLib.Stop();
    m_bStopped = true;
    m_view.SetControlText(base_id::kStartUpgrade, Tr(base_text::kStartUpgrade));
}

void BaseFirmwareUpgrade::StartUpgrade() {
    m_strRunningTarget = m_strUpgradeTarget;
    if (m_strRunningTarget == Tr(base_text::kUpgradeTargetMaster)) {
        // The master's serial converter is the link's port: the library needs it to itself. The
        // slave has a port of its own, and its upgrade leaves the link alone.
        BackUpParams();
        m_link.DisconnectLink();
        m_view.ShowStatusText(platform::window::kColorBlack,
                              m_strRunningTarget + Tr(base_text::kEnteringUpgradeSuffix));
    }
    std::this_thread::sleep_for(kEnterUpgradeWait);
    if (m_view.ProgressPercent() != 0) m_view.SetProgressPercent(0);
    // Automatic COM numbers follow the order devices came in: after a replug since the file was
    // opened, the number found then may name the other MCU's converter.
    m_nUpgradePort = FindUpgradePort();
    m_bStopped = false;
    // The MCU chosen by the file's extension when it was opened; the library refuses a file whose
    // header names the other.
    const upgrade::FirmwareTarget target = m_strUpgradeTarget == Tr(base_text::kUpgradeTargetMaster)
                                               ? upgrade::FirmwareTarget::Master
                                               : upgrade::FirmwareTarget::Slave;
    m_iapLib.Start(m_nUpgradePort, target, m_strFirmwarePath);
    m_view.SetControlText(base_id::kStartUpgrade, Tr(base_text::kStopUpgrade));
    m_view.SetControlText(base_id::kFirmwareVersion, "");
}

void BaseFirmwareUpgrade::BackUpParams() {
    const std::optional<BaseParamSet> set = m_link.DownloadedParamSet();
    if (!set) return;
    configurator::core::SaveParamBackup("base-params", ".kvlm", [&set](const std::filesystem::path& path) {
        return WriteParamFile(path, *set);
    });
}

void BaseFirmwareUpgrade::OnIapStatus(const std::vector<uint8_t>& record) {
    const std::optional<upgrade::iap::Status> status = upgrade::iap::ReadStatusRecord(record);
    if (!status || m_bStopped) return;
    if (status->code == upgrade::iap::kStatusUpgrading) {
        m_view.ShowStatusText(platform::window::kColorBlack,
                              m_strRunningTarget + Tr(base_text::kUpgradingSuffix));
        // Repainted only on a change: the library reports the same percentage many times.
        if (status->percent != m_view.ProgressPercent()) m_view.SetProgressPercent(status->percent);
        return;
    }
    for (const EndReport& report : kEndReports) {
        if (report.code != status->code) continue;
        m_view.ShowStatusText(report.color, m_strRunningTarget + Tr(report.suffix));
        m_view.SetControlText(base_id::kStartUpgrade, Tr(base_text::kStartUpgrade));
        return;
    }
}

}  // namespace kivrel::base::core

/*
 * Drives one firmware upgrade, from choosing the file to the library's final report. Opening a
 * file stores its path and enables the start button, and that button's caption then decides
 * whether a click starts or stops. A start may take the link's shared port from the device, resets
 * the progress bar and hands port, target and path to the IAP library. The library's records come
 * back through OnIapStatus, which moves the bar or turns an end code into a coloured text and
 * restores the caption; m_bStopped, set by a stop, makes it drop records until the next start.
 */
#include "configurator/core/FirmwareUpgradeFlow.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "upgrade/IapStatusRecord.h"

namespace kivrel::configurator::core {

namespace {

// Gives the MCU time to let go of the port before the library opens it.
constexpr std::chrono::milliseconds kEnterUpgradeWait{100};

// A member pointer into the table lets one constant array serve the table of either program.
struct EndReport {
    int32_t code;
    platform::locale::UiText FirmwareUpgradeTable::*text;
    platform::window::ColorRef color;
};

// A code that is neither upgrading nor listed here changes nothing: the status line and the button
// keep their state.
constexpr EndReport kEndReports[] = {
    {upgrade::iap::kStatusPortOpenFailed, &FirmwareUpgradeTable::portOpenFailed, platform::window::kColorRed},
    {upgrade::iap::kStatusSucceeded, &FirmwareUpgradeTable::upgradeDone, platform::window::kColorBlack},
    {upgrade::iap::kStatusWrongDevice, &FirmwareUpgradeTable::wrongDevice, platform::window::kColorRed},
    {upgrade::iap::kStatusStepFailed, &FirmwareUpgradeTable::upgradeStepFailed, platform::window::kColorRed},
};

}  // namespace

FirmwareUpgradeFlow::FirmwareUpgradeFlow(IConfiguratorView& view, IUpgradeDevice& device,
                                         const FirmwareUpgradeTable& table)
    : m_view(view), m_device(device), m_table(table) {}

void FirmwareUpgradeFlow::Init(platform::window::IMessagePoster* poster) { m_iapLib.Init(poster); }

void FirmwareUpgradeFlow::OnBnClickedOpenFirmware() {
    const std::optional<std::filesystem::path> path = m_view.AskFilePath(
        {platform::window::FileDialogMode::Open, Tr(m_table.fileFilter), m_table.fileDefaultExt, ""});
    if (!path) return;
    // Kept as text because the library's Start takes the path as a string.
    m_strFirmwarePath = path->string();
    m_device.ChooseFirmware(*path);
    m_view.ShowStatusText(platform::window::kColorBlack, m_device.TargetName() + Tr(m_table.firmwareOpened));
    m_view.EnableControl(m_table.startButton, true);
}

void FirmwareUpgradeFlow::OnBnClickedStartUpgrade() {
    // The caption is the only record of whether an upgrade runs, so it must be set on every start,
    // stop and end report.
    if (m_view.ControlText(m_table.startButton) == Tr(m_table.startUpgrade)) {
        StartUpgrade();
    } else {
        StopUpgrade();
    }
}

void FirmwareUpgradeFlow::StopUpgrade() {
    // No end report follows a stop, so the button turns back here; the link stays as it is.
    m_iapLib.Stop();
    m_bStopped = true;
    // A nullptr leaves the status line as it is; an empty text clears it.
    if (m_table.stopped) m_view.ShowStatusText(platform::window::kColorBlack, m_table.stopped);
    m_view.SetControlText(m_table.startButton, Tr(m_table.startUpgrade));
}

void FirmwareUpgradeFlow::StartUpgrade() {
    m_strRunningTarget = m_device.TargetName();
    if (m_device.SharesLinkPort()) {
        // The library needs the link's port to itself. An MCU with a port of its own leaves the
        // link alone.
        m_device.BackUpParams();
        m_device.CloseLink();
        m_view.ShowStatusText(platform::window::kColorBlack,
                              m_strRunningTarget + Tr(m_table.enteringUpgrade));
    }
    // The wait also runs when the MCU has its own port.
    std::this_thread::sleep_for(kEnterUpgradeWait);
    // Set only when not already zero, which avoids a repaint.
    if (m_view.ProgressPercent() != 0) m_view.SetProgressPercent(0);
    const int32_t port = m_device.FindPort();
    // Cleared before Start so that the new run's first reports are not dropped.
    m_bStopped = false;
    m_iapLib.Start(port, m_device.Target(), m_strFirmwarePath);
    m_view.SetControlText(m_table.startButton, Tr(m_table.stopUpgrade));
    m_view.SetControlText(m_table.firmwareVersionBox, "");
}

void FirmwareUpgradeFlow::OnIapStatus(const std::vector<uint8_t>& record) {
    const std::optional<upgrade::iap::Status> status = upgrade::iap::ReadStatusRecord(record);
    // An unreadable record is ignored, and so is any record that arrives after a stop.
    if (!status || m_bStopped) return;
    if (status->code == upgrade::iap::kStatusUpgrading) {
        m_view.ShowStatusText(platform::window::kColorBlack, m_strRunningTarget + Tr(m_table.upgrading));
        // Repainted only on a change: the library reports the same percentage many times.
        if (status->percent != m_view.ProgressPercent()) m_view.SetProgressPercent(status->percent);
        return;
    }
    for (const EndReport& report : kEndReports) {
        if (report.code != status->code) continue;
        // m_table.*report.text picks this program's text for the matched code.
        m_view.ShowStatusText(report.color, m_strRunningTarget + Tr(m_table.*report.text));
        m_view.SetControlText(m_table.startButton, Tr(m_table.startUpgrade));
        return;
    }
}

}  // namespace kivrel::configurator::core

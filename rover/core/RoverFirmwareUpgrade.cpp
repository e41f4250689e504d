/*
 * Runs the rover's firmware upgrade on the window thread. Opening a firmware file enables the
 * start button, and that button's caption decides between starting and stopping. A start backs up
 * the downloaded parameters and has the link close its port. It then waits briefly and gives the
 * port number, the rover target and the file to the IAP library. The library's status records come
 * back through OnIapStatus, which shows progress or, on a known end code, restores the start
 * caption. m_bStopped silences records queued before a stop.
 */
#include "rover/core/RoverFirmwareUpgrade.h"

#include <chrono>
#include <optional>
#include <thread>

#include "configurator/core/ParamBackup.h"
#include "rover/core/RoverControlIds.h"
#include "rover/core/RoverParamFile.h"
#include "rover/core/RoverTexts.h"
#include "upgrade/IapStatusRecord.h"

namespace kivrel::rover::core {

namespace {

// Gives the rover time to let go of the port before the library opens it.
constexpr std::chrono::milliseconds kEnterUpgradeWait{100};

// One end code of the library with the status text and colour it shows.
struct EndReport {
    int32_t code;
    platform::locale::UiText text;
    platform::window::ColorRef color;
};

// Only these four codes end an upgrade on screen; any other code that is not the upgrading one
// changes nothing.
constexpr EndReport kEndReports[] = {
    {upgrade::iap::kStatusPortOpenFailed, rover_text::kPortOpenFailed, platform::window::kColorRed},
    {upgrade::iap::kStatusSucceeded, rover_text::kUpgradeDone, platform::window::kColorBlack},
    {upgrade::iap::kStatusWrongDevice, rover_text::kWrongDevice, platform::window::kColorRed},
    {upgrade::iap::kStatusStepFailed, rover_text::kUpgradeStepFailed, platform::window::kColorRed},
};

}  // namespace

RoverFirmwareUpgrade::RoverFirmwareUpgrade(configurator::core::IConfiguratorView& view,
                                           IRoverUpgradeLink& link)
    : m_view(view), m_link(link) {}

void RoverFirmwareUpgrade::Init(platform::window::IMessagePoster* poster) { m_iapLib.Init(poster); }

void RoverFirmwareUpgrade::OnBnClickedOpenFirmware() {
    const std::optional<std::filesystem::path> path =
        m_view.AskFilePath({platform::window::FileDialogMode::Open, Tr(rover_text::kFirmwareFileFilter),
                            rover_text::kFirmwareFileDefaultExt, ""});
    // A cancelled dialog leaves the previous firmware path and the start button as they were.
    if (!path) return;
    m_strFirmwarePath = path->string();
    m_view.ShowStatusText(platform::window::kColorBlack, Tr(rover_text::kFirmwareOpened));
    m_view.EnableControl(rover_id::kStartUpgrade, true);
}

void RoverFirmwareUpgrade::OnBnClickedStartUpgrade() {
    // The caption alone tells start from stop: it reads as the stop caption only between a start
    // and an end report or a stop.
    if (m_view.ControlText(rover_id::kStartUpgrade) == Tr(rover_text::kStartUpgrade)) {
        StartUpgrade();
        return;
    }
    // No end report follows a stop: the window turns back itself and stays disconnected.
    m_iapLib.Stop();
    m_bStopped = true;
    m_view.ShowStatusText(platform::window::kColorBlack, "");
    m_view.SetControlText(rover_id::kStartUpgrade, Tr(rover_text::kStartUpgrade));
}

void RoverFirmwareUpgrade::StartUpgrade() {
    BackUpParams();
    m_link.CloseLinkForUpgrade();
    m_view.ShowStatusText(platform::window::kColorBlack, Tr(rover_text::kEnteringUpgrade));
    std::this_thread::sleep_for(kEnterUpgradeWait);
    // The bar is reset only when it shows something, so a new run starts at 0 rather than at the
    // last run's percentage.
    if (m_view.ProgressPercent() != 0) m_view.SetProgressPercent(0);
    // Cleared before Start, so the first reports of the new run are not swallowed.
    m_bStopped = false;
    // Both MCUs of the remote controller have the rover's chip: only the target keeps their
    // firmware out of the rover.
    m_iapLib.Start(m_link.ComNumber(), upgrade::FirmwareTarget::Rover, m_strFirmwarePath);
    m_view.SetControlText(rover_id::kStartUpgrade, Tr(rover_text::kStopUpgrade));
    m_view.SetControlText(rover_id::kFirmwareVersion, "");
}

void RoverFirmwareUpgrade::BackUpParams() {
    const std::optional<RoverParams> params = m_link.DownloadedParams();
    if (!params) return;
    configurator::core::SaveParamBackup(
        "rover-params", ".kvlr",
        [&params](const std::filesystem::path& path) { return WriteParamFile(path, *params); });
}

void RoverFirmwareUpgrade::OnIapStatus(const std::vector<uint8_t>& record) {
    const std::optional<upgrade::iap::Status> status = upgrade::iap::ReadStatusRecord(record);
    // A record that fails to parse is ignored. After a stop, every record is ignored until the
    // next start.
    if (!status || m_bStopped) return;
    if (status->code == upgrade::iap::kStatusUpgrading) {
        m_view.ShowStatusText(platform::window::kColorBlack, Tr(rover_text::kUpgrading));
        // Repainted only on a change: the library reports the same percentage many times.
        if (status->percent != m_view.ProgressPercent()) m_view.SetProgressPercent(status->percent);
        return;
    }
    for (const EndReport& report : kEndReports) {
        if (report.code != status->code) continue;
        m_view.ShowStatusText(report.color, Tr(report.text));
        m_view.SetControlText(rover_id::kStartUpgrade, Tr(rover_text::kStartUpgrade));
        return;
    }
}

}  // namespace kivrel::rover::core

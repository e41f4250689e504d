/*
 * Drives the rover configurator. Window events come in through OnButtonClicked and the other
 * handlers. A sender thread calls EncodeRequest every 100 ms, building the request from
 * m_nCommand, m_nPage and the parameter set. The reader thread keeps status echoes in
 * m_statusPages through TakeStatusReply and posts other frames to the window thread. There,
 * HandleRoverReply first handles any command result and then a page echo that matches the page
 * asked for, turning from a parameter read or write back to the status page. Page and command are
 * atomics and the set sits behind a mutex because the sender reads them on its own thread.
 */
#include "rover/core/RoverLinkEngine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <utility>

#include "configurator/core/ParamBackup.h"
#include "configurator/core/PortOpenDiagnosis.h"
#include "platform/window/ColorRef.h"
#include "platform/window/WindowMessages.h"
#include "rover/core/RoverControlIds.h"
#include "rover/core/RoverParamFile.h"
#include "rover/core/RoverSettings.h"
#include "rover/core/RoverTexts.h"

namespace kivrel::rover::core {

namespace {

// Period of the sender: each tick encodes and sends one request.
constexpr std::chrono::milliseconds kSendPeriod{100};

// In the order of the table's fields. A stop clears the status line.
constexpr configurator::core::FirmwareUpgradeTable kRoverUpgradeTable{
    rover_text::kFirmwareFileFilter, rover_text::kFirmwareFileDefaultExt,
    rover_text::kFirmwareOpened,     rover_id::kStartUpgrade,
    rover_text::kStartUpgrade,       rover_text::kStopUpgrade,
    rover_id::kFirmwareVersion,      rover_text::kEnteringUpgrade,
    rover_text::kUpgrading,          rover_text::kPortOpenFailed,
    rover_text::kUpgradeDone,        rover_text::kWrongDevice,
    rover_text::kUpgradeStepFailed,  ""};

// Open and save dialogs share the filter and extension; initialName proposes the file last used.
platform::window::FileRequest ParamFileRequest(platform::window::FileDialogMode mode,
                                               const std::string& initialName) {
    return {mode, Tr(rover_text::kParamFileFilter), rover_text::kParamFileDefaultExt, initialName};
}

}  // namespace

// Members are built in declaration order, so m_link is built last and destroyed first, since its
// ticks and its router's callback use the engine. m_upgrade gets this engine as its upgrade
// device.
RoverLinkEngine::RoverLinkEngine(IRoverView& view, platform::window::IOwnerWindow& owner,
                                 platform::window::IMessagePoster& poster, std::filesystem::path iniPath)
    : m_view(view),
      m_strIniPath(std::move(iniPath)),
      m_portSelection(view),
      m_accessNotice(owner),
      m_upgrade(view, *this, kRoverUpgradeTable),
      m_statusPages(1, poster),
      m_replyRouter([this](const std::vector<uint8_t>& frame) { return TakeStatusReply(frame); }, poster),
      m_link(
          {kRoverReplySync1, kRoverReplySync2, kRoverFrameLength}, kSendPeriod,
          [this] { return EncodeRequest(); }, owner, m_replyRouter) {
    // The upgrade library posts its reports through the same poster as the link, as WM_IAP_STATUS.
    m_upgrade.Init(&poster);
}

RoverLinkEngine::~RoverLinkEngine() = default;

bool RoverLinkEngine::Start() {
    // The stored index is set before the refill, so the box selects the saved port and
    // m_com_number takes its number.
    m_portSelection.SetStoredIndex(LoadComIndex(m_strIniPath));
    m_view.SetControlText(rover_id::kConnect, Tr(rover_text::kConnect));
    // The parameter group stays disabled until a download finishes after a connect.
    m_view.EnableCommandCtrls(false);
    m_com_number = m_portSelection.RefillAndSelectStored();
    // The sender starts on the read-params page with no command, and writes nothing until a port
    // is opened.
    return m_link.Start();
}

void RoverLinkEngine::OnButtonClicked(int id) {
    switch (id) {
        case rover_id::kConnect:
            OnBnClickedConnect();
            break;
        case rover_id::kResetParams:
            OnBnClickedResetParams();
            break;
        case rover_id::kResetVideo:
            OnBnClickedResetVideo();
            break;
        case rover_id::kOpenParamFile:
            OnBnClickedOpenParamFile();
            break;
        case rover_id::kSaveParamFile:
            OnBnClickedSaveParamFile();
            break;
        case rover_id::kOpenFirmware:
            m_upgrade.OnBnClickedOpenFirmware();
            break;
        case rover_id::kStartUpgrade:
            m_upgrade.OnBnClickedStartUpgrade();
            break;
        // Ids not listed are ignored.
        default:
            break;
    }
}

// A new radio type starts an upload at once, whether or not a port is open.
void RoverLinkEngine::OnRadioTypeChanged() { StartParamUpload(); }

void RoverLinkEngine::OnEnterKey() { StartParamUpload(); }

// Each drop-down refills the list, so a port plugged in since shows up, and selects the stored
// port again.
void RoverLinkEngine::OnPortDropDown() { m_com_number = m_portSelection.RefillAndSelectStored(); }

void RoverLinkEngine::OnPortSelectionChanged() {
    // The new port is used at the next connect; an open one is closed at once.
    if (m_view.ControlText(rover_id::kConnect) == Tr(rover_text::kDisconnect)) {
        m_link.Close();
        m_bParamsDownloaded = false;
        m_view.ShowStatusText(platform::window::kColorBlack, "");
        m_view.SetControlText(rover_id::kConnect, Tr(rover_text::kConnect));
    }
    // Read after any close, so the next connect opens the newly chosen port.
    m_com_number = m_portSelection.GetSelectedComNumber();
}

std::string RoverLinkEngine::ErrorTooltipText() const { return RoverErrorText(m_nErrCode); }

void RoverLinkEngine::OnWindowMessage(uint32_t message, std::vector<uint8_t> block) {
    if (message == platform::window::WM_LINK_FRAME) {
        // As the remote controller's: frames queued from a port closed since are dropped.
        if (m_link.TakesReplies()) OnLinkFrame(std::move(block));
    } else if (message == platform::window::WM_LINK_STATUS) {
        // Status notices from a port that is no longer open are dropped too.
        if (m_link.TakesReplies()) ShowNewestStatus();
    } else if (message == platform::window::WM_LINK_CLOSED) {
        // The closed marker goes to the link whatever its state.
        m_link.OnClosedMarker();
    } else if (message == platform::window::WM_IAP_STATUS) {
        m_upgrade.OnIapStatus(block);
    }
}

bool RoverLinkEngine::TakeStatusReply(const std::vector<uint8_t>& frame) {
    RoverReply reply;
    // A frame of the wrong length or one that fails DecodeRoverReply is consumed here. A frame
    // with a command result goes to the window, so HandleCommandResult sees it.
    if (frame.size() != kRoverFrameLength || !DecodeRoverReply(frame.data(), reply)) return true;
    if (RoverCommandResultText(reply.result)) return false;
    // Echoes of other pages go to the window, where HandlePageEcho handles them.
    if (reply.pageEcho != ROVER_PAGE_STATUS) return false;
    // An echo of a page no longer asked for means nothing, as on the window.
    if (m_nPage.load() == ROVER_PAGE_STATUS) m_statusPages.Store(0, reply.payload, /*tell=*/true);
    return true;
}

void RoverLinkEngine::ShowNewestStatus() {
    // Take yields slot 0 only when it changed since the last take; an empty optional means nothing
    // new.
    const std::optional<link::StatusPages::Page> page = m_statusPages.Take().front();
    std::array<uint8_t, 9> payload{};
    // A page of any length but the 9 status bytes is not shown.
    if (!page || page->size() != payload.size()) return;
    std::copy(page->begin(), page->end(), payload.begin());
    ShowStatus(payload);
}

void RoverLinkEngine::OnLinkFrame(std::vector<uint8_t> frame) {
    // A status page kept by the reader came before this frame, so it is shown first to keep their
    // order.
    ShowNewestStatus();
    if (frame.size() != kRoverFrameLength) return;
    HandleRoverReply(frame.data());
}

void RoverLinkEngine::OnWindowClosing(configurator::core::WindowCloseKind kind) {
    // Runs once: a second close event does nothing.
    if (m_bStopped) return;
    m_bStopped = true;
    // The program is closing: a line on stderr is the only place left to say the port was lost.
    if (kind != configurator::core::WindowCloseKind::Escape &&
        !SaveComIndex(m_strIniPath, m_portSelection.ComIndex())) {
        std::fprintf(stderr, "KivrelRoverPC: the port choice could not be saved in %s\n",
                     m_strIniPath.c_str());
    }
    // The sender stops after the save.
    m_link.Stop();
}

void RoverLinkEngine::StartParamUpload() {
    RoverParams params;
    m_view.CollectParamSet(params);
    // Stored before the page changes, so the first request for page 0x01 carries this set.
    StoreParams(params);
    m_view.EnableCommandCtrls(false);
    // The sender keeps asking for page 0x01 until HandlePageEcho sees it echoed.
    m_nPage = ROVER_PAGE_WRITE_PARAMS;
    m_view.ShowStatusText(platform::window::kColorBlack, Tr(rover_text::kUploadingParams));
}

void RoverLinkEngine::StoreParams(const RoverParams& params) {
    std::lock_guard lock(m_paramMutex);
    m_paramSet = params;
}

std::span<const uint8_t> RoverLinkEngine::EncodeRequest() {
    // Page and command are read before the lock and the set under it, so the set encoded is wholly
    // one StoreParams write.
    const uint8_t page = m_nPage.load();
    const uint8_t command = m_nCommand.load();
    std::lock_guard lock(m_paramMutex);
    // Only this thread writes m_request; the span returned points into it.
    EncodeRoverRequest(m_request, command, page, m_paramSet);
    return m_request;
}

void RoverLinkEngine::HandleRoverReply(const uint8_t* frame) {
    RoverReply reply;
    if (!DecodeRoverReply(frame, reply)) return;
    // The result is handled first because it may change m_nPage.
    HandleCommandResult(reply.result);
    // The result may have changed the page asked for (a parameter reset reads the set again).
    if (reply.pageEcho == m_nPage.load()) HandlePageEcho(reply);
}

void RoverLinkEngine::HandleCommandResult(uint8_t result) {
    const std::optional<configurator::core::StatusText> text = RoverCommandResultText(result);
    if (!text) return;
    m_view.ShowStatusText(text->color, text->text);
    // Any known result ends the pending command, so the sender goes back to sending none.
    m_nCommand = ROVER_CMD_NONE;
    m_view.EnableCommandCtrls(true);
    if (result == ROVER_CMD_RESET_PARAMS) {
        // The rover's set has changed: read it again, with the group disabled until it arrives.
        m_view.EnableCommandCtrls(false);
        m_nPage = ROVER_PAGE_READ_PARAMS;
        m_view.ShowStatusText(platform::window::kColorBlack, Tr(rover_text::kDownloadingParams));
    }
}

void RoverLinkEngine::HandlePageEcho(const RoverReply& reply) {
    switch (reply.pageEcho) {
        case ROVER_PAGE_WRITE_PARAMS:
            m_view.ShowStatusText(platform::window::kColorBlack, Tr(rover_text::kParamsUploaded));
            // Once the rover echoes the upload, the engine goes back to polling status.
            m_nPage = ROVER_PAGE_STATUS;
            m_view.EnableCommandCtrls(true);
            break;
        case ROVER_PAGE_READ_PARAMS: {
            const RoverParams params = DecodeRoverParams(reply.payload);
            StoreParams(params);
            m_view.ShowParamSet(params);
            m_view.EnableCommandCtrls(true);
            m_view.ShowStatusText(platform::window::kColorBlack, Tr(rover_text::kParamsDownloaded));
            m_nPage = ROVER_PAGE_STATUS;
            // Set only here, which lets a firmware upgrade back up this set.
            m_bParamsDownloaded = true;
            break;
        }
        case ROVER_PAGE_STATUS:
            ShowStatus(reply.payload);
            break;
        default:
            break;
    }
}

void RoverLinkEngine::ShowStatus(const std::array<uint8_t, 9>& payload) {
    const RoverStatus status = DecodeRoverStatus(payload);
    m_view.SetControlText(rover_id::kHardwareVersion, status.hardwareVersion);
    m_view.SetControlText(rover_id::kFirmwareVersion, status.firmwareVersion);
    // Kept for the error tooltip, which ErrorTooltipText builds from it.
    m_nErrCode = status.errCode;
    m_view.ShowErrorCodeText(status.errorCode, status.errorColor);
}

void RoverLinkEngine::OnBnClickedConnect() {
    const std::string caption = m_view.ControlText(rover_id::kConnect);
    // Version and error boxes are emptied on both connect and disconnect.
    m_view.SetControlText(rover_id::kHardwareVersion, "");
    m_view.SetControlText(rover_id::kFirmwareVersion, "");
    m_view.ShowErrorCodeText("", platform::window::kColorBlack);
    if (caption == Tr(rover_text::kConnect)) {
        // The page turns to 0x11 before the port opens: a tick right after the open must not send
        // an upload that was left pending while disconnected. Nothing is sent while the port is
        // closed, so a failed open just takes the old page back. A pending reset command survives.
        const uint8_t pageBefore = m_nPage.exchange(ROVER_PAGE_READ_PARAMS);
        // Drops a status page kept from an earlier connection so the new one does not show it.
        m_statusPages.Forget();
        if (m_link.Open(m_com_number)) {
            // Cleared on each open: only a download after this connect counts.
            m_bParamsDownloaded = false;
            m_view.ShowStatusText(platform::window::kColorBlack, Tr(rover_text::kConnecting));
            m_view.SetControlText(rover_id::kConnect, Tr(rover_text::kDisconnect));
        } else {
            m_nPage = pageBefore;
            m_view.ShowStatusText(platform::window::kColorRed, Tr(rover_text::kPortOpenFailed));
            const configurator::core::PortOpenDiagnosis diagnosis =
                configurator::core::ExplainPortOpenFailure(m_com_number, m_link.LastOpenError());
            m_view.ShowStatusToolTip(diagnosis.m_strText);
            m_accessNotice.OnOpenFailed(diagnosis);
        }
        return;
    }
    // Otherwise the caption was the disconnect one.
    DisconnectLink();
    m_view.ShowStatusText(platform::window::kColorBlack, "");
}

void RoverLinkEngine::DisconnectLink() {
    m_link.Close();
    m_statusPages.Forget();
    m_bParamsDownloaded = false;
    // A command pending at disconnect is dropped here, unlike at connect.
    m_nCommand = ROVER_CMD_NONE;
    // Status replies still queued from the closed port echo 0x21: asking for 0x11 drops them, so
    // they cannot refill the version boxes of a device that is no longer connected.
    m_nPage = ROVER_PAGE_READ_PARAMS;
    m_view.EnableCommandCtrls(false);
    m_view.SetControlText(rover_id::kConnect, Tr(rover_text::kConnect));
}

std::optional<RoverParams> RoverLinkEngine::DownloadedParams() const {
    if (!m_bParamsDownloaded) return std::nullopt;
    return m_paramSet;  // only this thread writes it
}

// Does nothing unless a download finished since the port was opened.
void RoverLinkEngine::BackUpParams() {
    const std::optional<RoverParams> params = DownloadedParams();
    if (!params) return;
    configurator::core::SaveParamBackup(
        "rover-params", ".kvlr",
        [&params](const std::filesystem::path& path) { return WriteParamFile(path, *params); });
}

void RoverLinkEngine::OnBnClickedResetParams() {
    if (!m_view.AskYesNo(Tr(rover_text::kAskResetParamsTitle), Tr(rover_text::kAskResetParams))) return;
    // The group stays enabled while the reset is pending; HandleCommandResult disables it for the
    // read that follows.
    m_nCommand = ROVER_CMD_RESET_PARAMS;
    m_view.ShowStatusText(platform::window::kColorBlack, Tr(rover_text::kResettingParams));
}

void RoverLinkEngine::OnBnClickedResetVideo() {
    if (!m_view.AskYesNo(Tr(rover_text::kAskResetVideoTitle), Tr(rover_text::kAskResetVideo))) return;
    // Disabled until a command result enables the group again.
    m_view.EnableCommandCtrls(false);
    m_nCommand = ROVER_CMD_RESET_VIDEO;
    m_view.ShowStatusText(platform::window::kColorBlack, Tr(rover_text::kResettingVideo));
}

void RoverLinkEngine::OnBnClickedOpenParamFile() {
    const std::optional<std::filesystem::path> path =
        m_view.AskFilePath(ParamFileRequest(platform::window::FileDialogMode::Open, m_strParamFileName));
    if (path) OpenParamFile(*path);
}

bool RoverLinkEngine::OpenParamFile(const std::filesystem::path& path) {
    // The name is kept even when reading fails, so the next dialog proposes it.
    m_strParamFileName = path.filename().string();
    RoverParams params;
    if (!ReadParamFile(path, params)) {
        m_view.ShowStatusText(platform::window::kColorRed, Tr(rover_text::kParamFileOpenFailed));
        return false;
    }
    // Nothing is sent: the loaded values reach the rover with the next upload.
    StoreParams(params);
    m_view.ShowParamSet(params);
    m_view.ShowStatusText(platform::window::kColorBlack, Tr(rover_text::kParamFileOpened));
    return true;
}

void RoverLinkEngine::OnBnClickedSaveParamFile() {
    const std::optional<std::filesystem::path> path =
        m_view.AskFilePath(ParamFileRequest(platform::window::FileDialogMode::Save, m_strParamFileName));
    if (!path) return;
    m_strParamFileName = path->filename().string();
    RoverParams params;
    m_view.CollectParamSet(params);
    // Saving also makes the collected set the one the next upload sends.
    StoreParams(params);
    // A set that silently failed to reach the disk would be lost without the user knowing, and a
    // saved one must not be left reading as a failure from before.
    if (!WriteParamFile(*path, params)) {
        m_view.ShowStatusText(platform::window::kColorRed, Tr(rover_text::kParamFileSaveFailed));
    } else if (m_view.ControlText(rover_id::kStatusLine) == Tr(rover_text::kParamFileSaveFailed)) {
        m_view.ShowStatusText(platform::window::kColorBlack, "");
    }
}

}  // namespace kivrel::rover::core

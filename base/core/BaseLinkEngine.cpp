#include "base/core/BaseLinkEngine.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "base/core/BaseControlIds.h"
#include "base/core/BaseParamFile.h"
#include "base/core/BaseParamPages.h"
#include "base/core/BaseParamValidation.h"
#include "base/core/BaseTexts.h"
#include "configurator/core/PortOpenDiagnosis.h"
#include "platform/ports/SerialPortDiscovery.h"
#include "platform/window/DeviceNotice.h"
#include "platform/window/WindowMessages.h"

namespace kivrel::base::core {

namespace {

constexpr std::chrono::milliseconds kSendPeriod{20};

// In the order of the table's fields. A stop leaves the status line as it is.
constexpr configurator::core::FirmwareUpgradeTable kBaseUpgradeTable{base_text::kFirmwareFileFilter,
                                                                     base_text::kFirmwareFileDefaultExt,
                                                                     base_text::kFirmwareOpenedSuffix,
                                                                     base_id::kStartUpgrade,
                                                                     base_text::kStartUpgrade,
                                                                     base_text::kStopUpgrade,
                                                                     base_id::kFirmwareVersion,
                                                                     base_text::kEnteringUpgradeSuffix,
                                                                     base_text::kUpgradingSuffix,
                                                                     base_text::kUpgradePortFailedSuffix,
                                                                     base_text::kUpgradeDoneSuffix,
                                                                     base_text::kWrongDeviceSuffix,
                                                                     base_text::kUpgradeStepFailedSuffix,
                                                                     nullptr};

constexpr size_t kStatusPage1 = 0;
constexpr size_t kStatusPage2 = 1;

platform::window::FileRequest ParamFileRequest(platform::window::FileDialogMode mode,
                                               const std::string& initialName) {
    return {mode, Tr(base_text::kParamFileFilter), base_text::kParamFileDefaultExt, initialName};
}

}  // namespace

BaseLinkEngine::BaseLinkEngine(IBaseView& view, platform::window::IOwnerWindow& owner,
                               platform::window::IMessagePoster& poster, std::filesystem::path iniPath,
                               platform::usb::UsbBackend& usb)
    : m_view(view),
      m_strIniPath(std::move(iniPath)),
      m_accessNotice(owner),
      m_gamepad(view, owner, poster, usb),
      m_upgradeDevice(*this),
      m_upgrade(view, m_upgradeDevice, kBaseUpgradeTable),
      m_statusPages(2, poster),
      m_replyRouter([this](const std::vector<uint8_t>& frame) { return TakeStatusReply(frame); }, poster),
      m_link(
          {kBaseReplySync1, kBaseReplySync2, kBaseReplyLength}, kSendPeriod,
          [this] { return EncodeRequest(); }, owner, m_replyRouter) {
    m_upgrade.Init(&poster);
}

BaseLinkEngine::~BaseLinkEngine() = default;

bool BaseLinkEngine::Start() {
    LoadSettings();
    m_view.EnableCommandCtrls(false);
    const bool linkStarted = m_link.Start();
    m_gamepad.Start(m_settings);
    return linkStarted;
}

std::span<const uint8_t> BaseLinkEngine::EncodeRequest() {
    std::lock_guard lock(m_paramMutex);
    EncodeBaseRequest(m_request, m_nCommand.load(), m_nCommandArg.load(), m_nPage.load(), m_paramSet);
    return m_request;
}

void BaseLinkEngine::OnWindowMessage(uint32_t message, std::vector<uint8_t> block) {
    switch (message) {
        case platform::window::WM_LINK_FRAME:
            // Frames still queued from a port closed since come from a device no longer
            // connected (or connected again since): their results must not act on this link.
            if (m_link.TakesReplies()) OnLinkFrame(std::move(block));
            break;
        case platform::window::WM_LINK_STATUS:
            if (m_link.TakesReplies()) ShowNewestStatus();
            break;
        case platform::window::WM_LINK_CLOSED:
            m_link.OnClosedMarker();
            break;
        case platform::window::WM_GAMEPAD_DATA:
            m_gamepad.OnGamepadData(std::move(block));
            break;
        case platform::window::WM_GAMEPAD_GONE:
            m_gamepad.OnGamepadGone();
            break;
        case platform::window::WM_DEVICECHANGE:
            if (const std::optional<platform::window::DeviceNotice> notice =
                    platform::window::ReadDeviceNotice(block)) {
                m_gamepad.OnDeviceChange(notice->event, notice->deviceType);
            }
            break;
        case platform::window::WM_IAP_STATUS:
            m_upgrade.OnIapStatus(block);
            break;
        default:
            break;
    }
}

bool BaseLinkEngine::TakeStatusReply(const std::vector<uint8_t>& frame) {
    BaseReply reply;
    if (frame.size() != kBaseReplyLength || !DecodeBaseReply(frame.data(), reply)) return true;
    if (BaseCommandResultText(reply.result)) return false;
    uint8_t echo = reply.pageEcho;
    if (echo != BASE_PAGE_STATUS1 && echo != BASE_PAGE_STATUS2) return false;
    const bool second = echo == BASE_PAGE_STATUS2;
    // Only the page asked for turns: the window may have turned it to an upload meanwhile, and
    // then the echo means nothing, as on the window.
    if (!m_nPage.compare_exchange_strong(echo, second ? BASE_PAGE_STATUS1 : BASE_PAGE_STATUS2)) return true;
    // Both pages are shown together once the second has come: one repaint every 40 ms.
    m_statusPages.Store(second ? kStatusPage2 : kStatusPage1, reply.payload, /*tell=*/second);
    return true;
}

void BaseLinkEngine::ShowNewestStatus() {
    const std::vector<std::optional<link::StatusPages::Page>> pages = m_statusPages.Take();
    std::array<uint8_t, kBasePayloadLength> payload{};
    if (const auto& page = pages[kStatusPage1]; page && page->size() == payload.size()) {
        std::copy(page->begin(), page->end(), payload.begin());
        ShowStatusPage1(payload);
    }
    if (const auto& page = pages[kStatusPage2]; page && page->size() == payload.size()) {
        std::copy(page->begin(), page->end(), payload.begin());
        ShowStatusPage2(payload);
    }
}

void BaseLinkEngine::OnLinkFrame(std::vector<uint8_t> frame) {
    ShowNewestStatus();
    if (frame.size() != kBaseReplyLength) return;
    HandleBaseReply(frame.data());
}

void BaseLinkEngine::HandleBaseReply(const uint8_t* frame) {
    BaseReply reply;
    if (!DecodeBaseReply(frame, reply)) return;
    // Both steps run for every valid frame: a result counts whether or not a command is pending,
    // and the echo is compared with the page asked for after the result has moved it.
    HandleCommandResult(reply.result);
    HandlePageEcho(reply);
}

void BaseLinkEngine::HandleCommandResult(uint8_t result) {
    const std::optional<configurator::core::StatusText> text = BaseCommandResultText(result);
    if (!text) return;
    m_view.ShowStatusText(text->color, text->text);
    m_nCommand = BASE_CMD_NONE;
    if (result == BASE_CMD_RESET_PARAMS) {
        // The controller's values changed under us: read them again before anything else.
        m_view.EnableCommandCtrls(false);
        m_nPage = BASE_PAGE_READ_GENERAL;
        m_view.ShowStatusText(platform::window::kColorBlack, Tr(base_text::kDownloadingParams));
    } else {
        m_view.EnableCommandCtrls(true);
    }
}

void BaseLinkEngine::HandlePageEcho(const BaseReply& reply) {
    uint8_t echo = reply.pageEcho;
    if (echo != m_nPage.load()) return;
    switch (echo) {
        case BASE_PAGE_WRITE_GENERAL:
        case BASE_PAGE_WRITE_TRAVEL:
        case BASE_PAGE_WRITE_FAILSAFE:
            m_nPage = echo + 1;
            break;
        case BASE_PAGE_WRITE_VIDEO:
            m_view.ShowStatusText(platform::window::kColorBlack, Tr(base_text::kParamsUploaded));
            m_nPage = BASE_PAGE_STATUS1;
            m_view.EnableCommandCtrls(true);
            break;
        case BASE_PAGE_READ_GENERAL:
        case BASE_PAGE_READ_TRAVEL:
        case BASE_PAGE_READ_FAILSAFE: {
            std::lock_guard lock(m_paramMutex);
            DecodeParamPage(echo, reply.payload, m_paramSet);
            m_nPage = echo + 1;
            break;
        }
        case BASE_PAGE_READ_VIDEO: {
            {
                std::lock_guard lock(m_paramMutex);
                DecodeParamPage(echo, reply.payload, m_paramSet);
            }
            m_view.ShowParamSet(m_paramSet, m_nVoltCalib);
            m_view.EnableCommandCtrls(true);
            m_view.ShowStatusText(platform::window::kColorBlack, Tr(base_text::kParamsDownloaded));
            m_nPage = BASE_PAGE_STATUS1;
            m_bParamsDownloaded = true;
            break;
        }
        // The reader thread turns these pages too: only the page asked for turns.
        case BASE_PAGE_STATUS1:
            ShowStatusPage1(reply.payload);
            m_nPage.compare_exchange_strong(echo, BASE_PAGE_STATUS2);
            break;
        case BASE_PAGE_STATUS2:
            ShowStatusPage2(reply.payload);
            m_nPage.compare_exchange_strong(echo, BASE_PAGE_STATUS1);
            break;
        default:
            break;
    }
}

void BaseLinkEngine::ShowStatusPage1(const std::array<uint8_t, kBasePayloadLength>& payload) {
    const BaseStatusPage1 page = DecodeStatusPage1(payload);
    m_view.SetControlText(base_id::kHardwareVersion, page.hardwareVersion);
    m_view.SetControlText(base_id::kFirmwareVersion, page.firmwareVersion);
    m_nErrMaster = page.errMaster;
    m_nErrSlave = page.errSlave;
    m_view.ShowErrorCodeText(page.errorCode, page.errorColor);
    m_view.SetControlText(base_id::kChargeVoltage, page.chargeVoltage);
    m_view.SetControlText(base_id::kBatteryVoltage, page.batteryVoltage);
    m_view.SetControlText(base_id::kLinkQuality, page.linkQuality);
    // The button box is rewritten only on a change, so a user reading it is not disturbed 25
    // times a second.
    if (page.buttons != m_nLastButtons) {
        m_nLastButtons = page.buttons;
        m_view.SetControlText(base_id::kButtonStates, ButtonStateText(page.buttons));
    }
}

void BaseLinkEngine::ShowStatusPage2(const std::array<uint8_t, kBasePayloadLength>& payload) {
    const std::array<std::string, 18> texts = DecodeStatusPage2(payload);
    for (size_t i = 0; i < texts.size(); ++i) m_view.SetControlText(base_id::kStatusPage2[i], texts[i]);
}

void BaseLinkEngine::OnButtonClicked(int id) {
    switch (id) {
        case base_id::kConnect:
            OnBnClickedConnect();
            break;
        case base_id::kOpenParamFile:
            OnBnClickedOpenParamFile();
            break;
        case base_id::kSaveParamFile:
            OnBnClickedSaveParamFile();
            break;
        case base_id::kGamepadView:
            m_gamepad.OnBnClickedGamepadView();
            break;
        case base_id::kOpenFirmware:
            m_upgrade.OnBnClickedOpenFirmware();
            break;
        case base_id::kStartUpgrade:
            m_upgrade.OnBnClickedStartUpgrade();
            break;
        default:
            // The six command buttons (base_id::kResetParams, kResetVideo, kCalibVoltage, kStickZero,
            // kTravelStart, kTravelStop); any other id is not this engine's.
            OnBnClickedCommand(id);
            break;
    }
}

void BaseLinkEngine::OnBnClickedConnect() {
    m_view.SetControlText(base_id::kHardwareVersion, "");
    m_view.SetControlText(base_id::kFirmwareVersion, "");
    m_view.ShowErrorCodeText("", platform::window::kColorBlack);
    if (m_view.ControlText(base_id::kConnect) != Tr(base_text::kConnect)) {
        DisconnectLink();
        m_view.ShowStatusText(platform::window::kColorBlack, "");
        return;
    }
    const bool byIds = m_nConnectPort == 0;
    std::vector<platform::ports::SerialInfo> ports;
    if (byIds) platform::ports::EnumSerialPorts(ports);
    const int number =
        byIds ? platform::ports::FindPortNumber(ports, m_settings.m_strMainVid, m_settings.m_strMainPid)
              : m_nConnectPort;
    // The page turns to 0x11 before the port opens: a tick right after the open must not send an
    // upload page that was left pending while disconnected. Nothing is sent while the port is
    // closed, so a failed open just takes the old page back.
    const uint8_t pageBefore = m_nPage.exchange(BASE_PAGE_READ_GENERAL);
    m_statusPages.Forget();
    if (!m_link.Open(number)) {
        m_nPage = pageBefore;
        m_view.ShowStatusText(platform::window::kColorRed, Tr(base_text::kPortOpenFailed));
        const configurator::core::PortOpenDiagnosis diagnosis = configurator::core::ExplainPortOpenFailure(
            number, m_link.LastOpenError(), byIds ? m_settings.m_strMainVid : "",
            byIds ? m_settings.m_strMainPid : "");
        m_view.ShowStatusToolTip(diagnosis.m_strText);
        m_accessNotice.OnOpenFailed(diagnosis);
        return;
    }
    m_bParamsDownloaded = false;
    m_view.ShowStatusText(platform::window::kColorBlack, Tr(base_text::kPortOpened));
    m_view.SetControlText(base_id::kConnect, Tr(base_text::kDisconnect));
}

void BaseLinkEngine::DisconnectLink() {
    m_link.Close();
    m_statusPages.Forget();
    m_nCommand = BASE_CMD_NONE;
    m_nPage = BASE_PAGE_READ_GENERAL;
    m_view.EnableCommandCtrls(false);
    m_view.SetControlText(base_id::kConnect, Tr(base_text::kConnect));
    m_bParamsDownloaded = false;
}

std::optional<BaseParamSet> BaseLinkEngine::DownloadedParamSet() const {
    if (!m_bParamsDownloaded) return std::nullopt;
    return m_paramSet;
}

void BaseLinkEngine::OnBnClickedCommand(int id) {
    switch (id) {
        case base_id::kResetParams:
            // The only command that leaves the controls enabled: its result starts a download.
            if (m_view.AskYesNo(Tr(base_text::kAskResetParamsTitle), Tr(base_text::kAskResetParams))) {
                StartCommand(BASE_CMD_RESET_PARAMS, 0, Tr(base_text::kResettingParams));
            }
            break;
        case base_id::kResetVideo:
            if (m_view.AskYesNo(Tr(base_text::kAskResetVideoTitle), Tr(base_text::kAskResetVideo))) {
                m_view.EnableCommandCtrls(false);
                StartCommand(BASE_CMD_RESET_VIDEO, 0, Tr(base_text::kResettingVideo));
            }
            break;
        case base_id::kCalibVoltage:
            if (ValidateWindow()) {
                m_view.EnableCommandCtrls(false);
                StartCommand(BASE_CMD_CALIB_VOLTAGE, static_cast<uint16_t>(m_nVoltCalib),
                             Tr(base_text::kCalibratingVoltage));
            }
            break;
        case base_id::kStickZero:
            m_view.EnableCommandCtrls(false);
            StartCommand(BASE_CMD_STICK_ZERO, 0, Tr(base_text::kCalibratingStickZero));
            break;
        case base_id::kTravelStart:
            m_view.EnableCommandCtrls(false);
            StartCommand(BASE_CMD_TRAVEL_START, 0, Tr(base_text::kStartingTravelCalib));
            break;
        case base_id::kTravelStop:
            m_view.EnableCommandCtrls(false);
            StartCommand(BASE_CMD_TRAVEL_STOP, 0, Tr(base_text::kStoppingTravelCalib));
            break;
        default:
            break;
    }
}

void BaseLinkEngine::StartCommand(uint8_t command, uint16_t argument, const std::string& progressText) {
    // The argument first, so that no request carries the new command with an old argument.
    m_nCommandArg = argument;
    m_nCommand = command;
    m_view.ShowStatusText(platform::window::kColorBlack, progressText);
}

void BaseLinkEngine::OnParamControlChanged(int /*id*/) { StartParamUpload(); }

void BaseLinkEngine::OnEnterKey() { StartParamUpload(); }

void BaseLinkEngine::StartParamUpload() {
    if (!ValidateWindow()) return;
    CollectParamSet();
    m_view.EnableCommandCtrls(false);
    // After the set is stored: the first request for page 1 must already carry the new set.
    m_nPage = BASE_PAGE_WRITE_GENERAL;
    m_view.ShowStatusText(platform::window::kColorBlack, Tr(base_text::kUploadingParams));
}

bool BaseLinkEngine::ValidateWindow() {
    const BaseEditTexts texts = m_view.EditTexts();
    BaseParamSet set = m_paramSet;
    const std::optional<ValidationFailure> failure = ValidateBaseEdits(texts, m_nVoltCalib, set);
    StoreParamSet(set);  // values read before a refused one are kept, as the window's exchange does
    if (failure) m_view.ShowValidationFailure(*failure);
    return !failure;
}

void BaseLinkEngine::CollectParamSet() {
    BaseParamSet set = m_paramSet;
    m_view.CollectParamSet(set);
    StoreParamSet(set);
}

void BaseLinkEngine::StoreParamSet(const BaseParamSet& set) {
    std::lock_guard lock(m_paramMutex);
    m_paramSet = set;
}

void BaseLinkEngine::OnBnClickedOpenParamFile() {
    const std::optional<std::filesystem::path> path =
        m_view.AskFilePath(ParamFileRequest(platform::window::FileDialogMode::Open, m_strParamFileName));
    if (path) OpenParamFile(*path);
}

bool BaseLinkEngine::OpenParamFile(const std::filesystem::path& path) {
    m_strParamFileName = path.filename().string();
    BaseParamSet set = m_paramSet;
    if (!ReadParamFile(path, set)) {
        m_view.ShowStatusText(platform::window::kColorRed, Tr(base_text::kParamFileOpenFailed));
        return false;
    }
    StoreParamSet(set);
    m_view.ShowParamSet(m_paramSet, m_nVoltCalib);
    m_view.ShowStatusText(platform::window::kColorBlack, Tr(base_text::kParamFileOpened));
    return true;
}

void BaseLinkEngine::OnBnClickedSaveParamFile() {
    if (!ValidateWindow()) return;
    const std::optional<std::filesystem::path> path =
        m_view.AskFilePath(ParamFileRequest(platform::window::FileDialogMode::Save, m_strParamFileName));
    if (!path) return;
    m_strParamFileName = path->filename().string();
    CollectParamSet();
    // A file that could not be written must not pass for a saved one, and a saved one must not
    // be left reading as a failure from before.
    if (!WriteParamFile(*path, m_paramSet)) {
        m_view.ShowStatusText(platform::window::kColorRed, Tr(base_text::kParamFileSaveFailed));
    } else if (m_view.ControlText(base_id::kStatusLine) == Tr(base_text::kParamFileSaveFailed)) {
        m_view.ShowStatusText(platform::window::kColorBlack, "");
    }
}

std::string BaseLinkEngine::ErrorTooltipText() const { return BaseErrorText(m_nErrMaster, m_nErrSlave); }

void BaseLinkEngine::LoadSettings() {
    m_settings = LoadBaseSettings(m_strIniPath);
    m_view.ShowVoltCalib(m_settings.m_nShowVoltCalib != 0);
}

void BaseLinkEngine::OnWindowClosing(configurator::core::WindowCloseKind kind) {
    if (m_bStopped) return;
    m_bStopped = true;
    // The window's data exchange runs first, as it always did at close; a refused value shows its
    // box and the settings are saved all the same. A close by signal may have nobody to answer a
    // box, and the edits hold none of the settings, so it saves them without the exchange.
    if (kind == configurator::core::WindowCloseKind::CloseBox) ValidateWindow();
    if (kind != configurator::core::WindowCloseKind::Escape) SaveBaseSettings(m_settings, m_strIniPath);
    m_link.Stop();
    // After the serial port has closed: the gamepad's output thread, then its device.
    m_gamepad.Stop();
}

}  // namespace kivrel::base::core

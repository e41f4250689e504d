#include "base/core/GamepadViewer.h"

#include <array>
#include <chrono>

#include "base/core/BaseControlIds.h"
#include "base/core/BaseTexts.h"
#include "base/core/GamepadReportText.h"
#include "platform/profile/TextToNumber.h"
#include "platform/window/DeviceNotice.h"
#include "platform/window/WindowMessages.h"

namespace kivrel::base::core {

namespace {

constexpr std::chrono::milliseconds kOutputPeriod{20};

uint16_t UsbIdNumber(const std::string& text) {
    return static_cast<uint16_t>(platform::profile::HexToUInt(text));
}

}  // namespace

GamepadViewer::GamepadViewer(IBaseView& view, platform::window::IOwnerWindow& owner,
                             platform::window::IMessagePoster& poster, platform::usb::UsbBackend& backend)
    : m_view(view), m_owner(owner), m_poster(poster), m_backend(backend), m_usb(backend) {}

GamepadViewer::~GamepadViewer() { Stop(); }

void GamepadViewer::Start(const BaseSettings& settings) {
    m_usb.Configure(UsbIdNumber(settings.m_strUserVid), UsbIdNumber(settings.m_strUserPid),
                    &GamepadDataCallback, &GamepadGoneCallback, this);
    // Every notice reaches the window thread as WM_DEVICECHANGE, where OnDeviceChange decides.
    m_bNoticesStarted = m_backend.StartDeviceNotices([this](platform::usb::UsbDeviceEvent event) {
        const uint32_t code = event == platform::usb::UsbDeviceEvent::Arrived
                                  ? platform::window::DBT_DEVICEARRIVAL
                                  : platform::window::DBT_DEVICEREMOVECOMPLETE;
        m_poster.PostMessage(
            platform::window::WM_DEVICECHANGE,
            platform::window::DeviceNoticeBlock({code, platform::window::DBT_DEVTYP_DEVICEINTERFACE}));
    });
    // The output timer runs only while the device is open: with the viewer off there is nothing
    // to send, and the thread sleeps. An output transfer that takes longer than a period (a device
    // that does not read) must not make the next report late: it goes out at its own time, and
    // the ones that fell due meanwhile are dropped.
    m_output.SkipLateTicks();
    m_output.Start(
        kOutputPeriod, [this] { GamepadOutputTick(); }, /*timerStopped=*/true);
}

void GamepadViewer::MatchOutputToDevice() {
    if (!m_usb.IsRunning()) {
        m_output.KillTimer();
    } else if (!m_output.TimerRunning()) {
        m_output.RestartTimer();
    }
}

void GamepadViewer::Stop() {
    if (m_bNoticesStarted) {
        m_backend.StopDeviceNotices();
        m_bNoticesStarted = false;
    }
    m_output.KillTimer();
    m_output.Stop(&m_owner);
    m_usb.m_bViewerOn = false;
    m_usb.CloseDevice();
}

void GamepadViewer::GamepadOutputTick() {
    std::array<uint8_t, kOutputReportLength> report{};
    if (!m_usb.IsRunning()) return;
    for (size_t i = 0; i < report.size(); ++i) report[i] = static_cast<uint8_t>(i + 1);
    // A failed report is simply sent again on the next tick.
    m_usb.WriteOutputReport(report.data(), kOutputReportLength);
}

void GamepadViewer::GamepadDataCallback(void* context, const uint8_t* bytes, int32_t count) {
    auto* viewer = static_cast<GamepadViewer*>(context);
    viewer->m_poster.PostMessage(platform::window::WM_GAMEPAD_DATA,
                                 std::vector<uint8_t>(bytes, bytes + count));
}

void GamepadViewer::GamepadGoneCallback(void* context) {
    static_cast<GamepadViewer*>(context)->m_poster.PostMessage(platform::window::WM_GAMEPAD_GONE, {});
}

void GamepadViewer::OnGamepadData(std::vector<uint8_t> block) {
    // A report read just before the viewer was closed is dropped.
    if (!m_usb.IsRunning()) return;
    m_view.SetControlText(base_id::kGamepadData, GamepadReportText(block.data(), block.size()));
}

void GamepadViewer::OnBnClickedGamepadView() {
    if (!m_usb.m_bViewerOn) {
        if (OpenAndShow()) m_usb.m_bViewerOn = true;
        return;
    }
    // A loss seen before the viewer went off must not reopen the next open device.
    m_usb.m_bViewerOn = false;
    m_bGamepadLost = false;
    m_usb.CloseDevice();
    MatchOutputToDevice();
    m_view.SetControlText(base_id::kGamepadData, "");
    m_view.SetControlText(base_id::kGamepadView, Tr(base_text::kViewGamepad));
}

bool GamepadViewer::OpenAndShow() {
    const bool opened = m_usb.OpenDevice();
    MatchOutputToDevice();
    if (!opened) {
        m_view.ShowStatusText(platform::window::kColorRed, Tr(base_text::kGamepadOpenFailed));
        return false;
    }
    m_view.SetControlText(base_id::kGamepadData, Tr(base_text::kNoGamepadData));
    m_view.ShowStatusText(platform::window::kColorBlack, Tr(base_text::kGamepadOpened));
    m_view.SetControlText(base_id::kGamepadView, Tr(base_text::kStopViewGamepad));
    return true;
}

void GamepadViewer::Reopen() {
    // A failed reopen (the interface held by another program) keeps the gamepad lost, so the
    // next arrival tries again, and takes the last report away: nothing is read any more.
    m_bGamepadLost = !OpenAndShow();
    if (m_bGamepadLost) m_view.SetControlText(base_id::kGamepadData, "");
}

void GamepadViewer::OnGamepadGone() {
    // Switched off, or reopened since the reader posted this.
    if (!m_usb.m_bViewerOn || !m_usb.IsDeviceGone()) return;
    // The removal notice may have found a gamepad with the ids (back already, or a twin): this
    // handle is dead all the same.
    m_bGamepadLost = true;
    if (m_usb.IsDevicePresent()) Reopen();
}

bool GamepadViewer::OnDeviceChange(uint32_t event, uint32_t deviceType) {
    if (!m_usb.m_bViewerOn || deviceType != platform::window::DBT_DEVTYP_DEVICEINTERFACE) return true;
    if (event == platform::window::DBT_DEVICEARRIVAL) {
        if (m_bGamepadLost && m_usb.IsDevicePresent()) Reopen();
    } else if (event == platform::window::DBT_DEVICEREMOVECOMPLETE) {
        if (!m_usb.IsDevicePresent()) m_bGamepadLost = true;
    }
    return true;
}

GamepadViewerState GamepadViewer::State() const {
    if (!m_usb.m_bViewerOn) return GamepadViewerState::ViewerOff;
    return m_usb.IsRunning() ? GamepadViewerState::ViewerOn : GamepadViewerState::ViewerWaiting;
}

}  // namespace kivrel::base::core

#pragma once
#include <cstdint>
#include <vector>

#include "base/core/BaseSettings.h"
#include "base/core/BaseView.h"
#include "base/core/CRvkLibUsb.h"
#include "link/SenderThread.h"
#include "platform/usb/UsbBackend.h"
#include "platform/window/MessagePoster.h"
#include "platform/window/OwnerWindow.h"

namespace kivrel::base::core {

enum class GamepadViewerState {
    ViewerOff,      // caption "查看游戏手柄数据", device closed
    ViewerOn,       // caption "取消查看游戏手柄数据", device open
    ViewerWaiting,  // caption "取消查看游戏手柄数据", a reopen failed; the next arrival tries again
};

// The gamepad viewer of the base window: button 1003 opens the remote controller's USB gamepad
// interface and label 1172 shows each input report as hexadecimal bytes; while the device is open
// an output report goes to it every 20 ms. A gamepad that leaves while the viewer is on is reopened
// when it comes back. Reaches the window only through IBaseView; the reader's reports, its word
// that the device has gone, and the device notices come to the window thread as posted messages.
class GamepadViewer {
public:
    static constexpr int kOutputReportLength = 32;

    GamepadViewer(IBaseView& view, platform::window::IOwnerWindow& owner,
                  platform::window::IMessagePoster& poster, platform::usb::UsbBackend& backend);
    /// Stops what Stop has not stopped.
    ~GamepadViewer();
    GamepadViewer(const GamepadViewer&) = delete;
    GamepadViewer& operator=(const GamepadViewer&) = delete;

    /// Window thread, once, when the window initialises after the settings are loaded: the device
    /// ids (USER_VID, USER_PID as hexadecimal), the device notices, the output report thread.
    void Start(const BaseSettings& settings);
    /// Window thread, in the window's close sequence after the serial port has closed: ends the
    /// notices and the output thread (dispatching the window's messages meanwhile), then closes the
    /// device. Returns when no thread of the viewer runs.
    void Stop();

    /// Window thread: button 1003.
    void OnBnClickedGamepadView();
    /// Window thread: WM_GAMEPAD_DATA, one input report.
    void OnGamepadData(std::vector<uint8_t> block);
    /// Window thread: WM_GAMEPAD_GONE, the reader's handle has met a device that has gone.
    void OnGamepadGone();
    /// Window thread: WM_DEVICECHANGE; always true.
    bool OnDeviceChange(uint32_t event, uint32_t deviceType);

    /// Reader thread: the data callback; posts the report to the window thread.
    static void GamepadDataCallback(void* context, const uint8_t* bytes, int32_t count);
    /// Reader thread: the device has gone; posts WM_GAMEPAD_GONE to the window thread.
    static void GamepadGoneCallback(void* context);

    /// Window thread.
    GamepadViewerState State() const;
    bool GamepadLost() const { return m_bGamepadLost; }
    /// Any thread: the output report thread runs.
    bool OutputRunning() const { return m_output.Running(); }
    /// Any thread: the output report thread's timer runs (only while the device is open).
    bool OutputTicking() const { return m_output.TimerRunning(); }

private:
    void GamepadOutputTick();
    /// Window thread, after every open or close of the device.
    void MatchOutputToDevice();
    /// Opens the device and shows the result as the button does; true when it opened.
    bool OpenAndShow();
    void Reopen();

    IBaseView& m_view;
    platform::window::IOwnerWindow& m_owner;
    platform::window::IMessagePoster& m_poster;
    platform::usb::UsbBackend& m_backend;
    bool m_bGamepadLost = false;
    bool m_bNoticesStarted = false;
    CRvkLibUsb m_usb;
    link::SenderThread m_output;  // last: destroyed first, before the device it writes to
};

}  // namespace kivrel::base::core

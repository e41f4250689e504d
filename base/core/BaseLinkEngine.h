#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/core/BaseParamSet.h"
#include "base/core/BaseProtocol.h"
#include "base/core/BaseSettings.h"
#include "base/core/BaseUpgradeDevice.h"
#include "base/core/BaseUpgradeLink.h"
#include "base/core/BaseView.h"
#include "base/core/BaseWindowEvents.h"
#include "base/core/GamepadViewer.h"
#include "configurator/core/FirmwareUpgradeFlow.h"
#include "configurator/core/PortAccessNotice.h"
#include "link/DeviceLink.h"
#include "link/ReplyRouter.h"
#include "link/StatusPages.h"
#include "platform/usb/UsbBackend.h"
#include "platform/window/MessagePoster.h"
#include "platform/window/OwnerWindow.h"

namespace kivrel::base::core {

// The base configurator's conversation with the remote controller: the link state that every
// request carries, the 20 ms sender, the reaction to every reply, the connect and command buttons,
// the parameter upload and files, and the settings. The window forwards its events here and is
// reached only through IBaseView, so the whole logic runs without a display.
class BaseLinkEngine : public IBaseWindowEvents, public IBaseUpgradeLink {
public:
    /// poster hands the link's reply frames and the gamepad's reports and device notices to the
    /// window thread; iniPath is the Setting.ini fixed at program start; usb is the gamepad's USB
    /// back end (the program gives the system's libusb).
    BaseLinkEngine(IBaseView& view, platform::window::IOwnerWindow& owner,
                   platform::window::IMessagePoster& poster, std::filesystem::path iniPath,
                   platform::usb::UsbBackend& usb);
    /// Stops the sender and closes the port if OnWindowClosing has not done so.
    ~BaseLinkEngine() override;
    BaseLinkEngine(const BaseLinkEngine&) = delete;
    BaseLinkEngine& operator=(const BaseLinkEngine&) = delete;

    /// Window thread, once, when the window initialises: loads the settings (showing or hiding the
    /// voltage calibration), disables the command controls, hooks the port to the FrameSync and
    /// starts the 20 ms sender, then the gamepad viewer's device notices and output thread. No port
    /// is open until the user connects. False when the sender could not start (already reported in
    /// the error box).
    bool Start();

    /// Window thread: loads a parameter file as the open button does with a chosen one (a file
    /// named on the command line, e.g. by a double-click on it). False when it could not be read.
    bool OpenParamFile(const std::filesystem::path& path);

    void OnButtonClicked(int id) override;
    void OnParamControlChanged(int id) override;
    void OnEnterKey() override;
    std::string ErrorTooltipText() const override;
    void OnWindowMessage(uint32_t message, std::vector<uint8_t> block) override;
    void OnWindowClosing(configurator::core::WindowCloseKind kind) override;

    /// Window thread: one reply frame, whatever the link's state (WM_LINK_FRAME arrives here only
    /// from the port as it is open now). The status pages that wait are shown first, as they came first.
    void OnLinkFrame(std::vector<uint8_t> frame);

    /// Window thread: the disconnect steps without a status text (the master firmware upgrade
    /// runs them too and writes its own text): close the port, drop the pending command, ask for
    /// the download again, disable the command controls, caption "连接设备".
    void DisconnectLink() override;

    /// The settings as loaded by Start (the gamepad viewer and the firmware upgrade use the ids).
    const BaseSettings& Settings() const override { return m_settings; }
    /// Window thread: the set, when a download has finished since the port was opened.
    std::optional<BaseParamSet> DownloadedParamSet() const override;
    /// The MCU and port of this window's firmware upgrade (buttons 1031 and 1032).
    const BaseUpgradeDevice& UpgradeDevice() const { return m_upgradeDevice; }

    /// Window thread: the gamepad viewer (button 1003, label 1172).
    const GamepadViewer& Gamepad() const { return m_gamepad; }

    /// Any thread: the link state the next request carries.
    uint8_t Command() const { return m_nCommand.load(); }
    uint16_t CommandArg() const { return m_nCommandArg.load(); }
    uint8_t Page() const { return m_nPage.load(); }
    /// Any thread: whether the serial port is open.
    bool IsPortOpen() const { return m_link.IsOpen(); }

    /// Window thread: the connects that follow open COM<number> instead of the port found by
    /// MAIN_VID and MAIN_PID (a port named on a tool's command line); 0 finds it by the ids again.
    void SetConnectPort(int number) { m_nConnectPort = number; }

private:
    std::span<const uint8_t> EncodeRequest();
    /// Reader thread: a valid reply that carries no result and echoes the status page asked for
    /// turns the page and leaves its payload in m_statusPages; the window is told once both
    /// pages have come. True for those and for frames that fail their checks, which the window
    /// would drop; every other frame goes to the window.
    bool TakeStatusReply(const std::vector<uint8_t>& frame);
    /// Window thread: the status pages that changed since they were last shown.
    void ShowNewestStatus();
    void HandleBaseReply(const uint8_t* frame);
    void HandleCommandResult(uint8_t result);
    void HandlePageEcho(const BaseReply& reply);
    void ShowStatusPage1(const std::array<uint8_t, kBasePayloadLength>& payload);
    void ShowStatusPage2(const std::array<uint8_t, kBasePayloadLength>& payload);

    void OnBnClickedConnect();
    void OnBnClickedCommand(int id);
    void OnBnClickedOpenParamFile();
    void OnBnClickedSaveParamFile();
    void StartParamUpload();
    void StartCommand(uint8_t command, uint16_t argument, const std::string& progressText);

    /// The validating data exchange: reads the window's edits into m_nVoltCalib and the set (what
    /// was read before a stop is kept); on a failure shows its message box and returns false.
    bool ValidateWindow();
    /// The window's IP controls, check boxes and combos into the set.
    void CollectParamSet();
    void StoreParamSet(const BaseParamSet& set);

    void LoadSettings();

    IBaseView& m_view;
    const std::filesystem::path m_strIniPath;
    BaseSettings m_settings;

    // The sender encodes upload pages from the set on its own thread while the window thread
    // changes it; a plain struct shared that way is a data race. So every write of the window
    // thread and the sender's encoding hold this lock, each only for the copy itself. Reads on the
    // window thread need no lock: no other thread writes the set.
    std::mutex m_paramMutex;
    BaseParamSet m_paramSet;

    // Read by the sender on every tick.
    std::atomic<uint8_t> m_nCommand{BASE_CMD_NONE};
    std::atomic<uint16_t> m_nCommandArg{0};
    std::atomic<uint8_t> m_nPage{BASE_PAGE_READ_GENERAL};

    // Window thread only.
    int32_t m_nVoltCalib = kInitialVoltCalib;
    uint8_t m_nErrMaster = 0;
    uint8_t m_nErrSlave = 0;
    uint16_t m_nLastButtons = 0xFFFF;
    std::string m_strParamFileName;
    int m_nConnectPort = 0;  // 0: the port with MAIN_VID/MAIN_PID
    bool m_bStopped = false;
    bool m_bParamsDownloaded = false;  // a download finished since the port was opened

    // Sender thread only; never cleared, so payload bytes a page does not write keep the last
    // upload's bytes, as the controller has always received them.
    BaseRequestFrame m_request{};
    configurator::core::PortAccessNotice m_accessNotice;
    GamepadViewer m_gamepad;
    BaseUpgradeDevice m_upgradeDevice;
    configurator::core::FirmwareUpgradeFlow m_upgrade;  // buttons 1031, 1032 and WM_IAP_STATUS
    link::StatusPages m_statusPages;                    // pages 0x21 and 0x22 from the reader thread
    link::ReplyRouter m_replyRouter;
    link::DeviceLink m_link;  // last: stops first, before what its ticks use goes away
};

}  // namespace kivrel::base::core

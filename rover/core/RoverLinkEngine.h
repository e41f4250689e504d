#pragma once
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "configurator/core/FirmwareUpgradeFlow.h"
#include "configurator/core/PortAccessNotice.h"
#include "configurator/core/UpgradeDevice.h"
#include "link/DeviceLink.h"
#include "link/ReplyRouter.h"
#include "link/StatusPages.h"
#include "platform/window/MessagePoster.h"
#include "platform/window/OwnerWindow.h"
#include "rover/core/RoverParams.h"
#include "rover/core/RoverPortSelection.h"
#include "rover/core/RoverProtocol.h"
#include "rover/core/RoverView.h"
#include "rover/core/RoverWindowEvents.h"

namespace kivrel::rover::core {

// The program logic of KivrelRoverPC: the serial link with its 100 ms sender, the page state
// machine driven by the rover's replies, the connect, reset and upload actions, parameter files,
// the port box and the COM_NUM setting. The window forwards its events here and shows what the
// engine asks of it through IRoverView. Unless noted, every call runs on the window thread.
class RoverLinkEngine : public IRoverWindowEvents, public configurator::core::IUpgradeDevice {
public:
    /// poster hands the link's reply frames to the window thread; iniPath is the Setting.ini fixed
    /// at program start.
    RoverLinkEngine(IRoverView& view, platform::window::IOwnerWindow& owner,
                    platform::window::IMessagePoster& poster, std::filesystem::path iniPath);
    /// Stops the sender and closes the port if OnWindowClosing has not run.
    ~RoverLinkEngine() override;
    RoverLinkEngine(const RoverLinkEngine&) = delete;
    RoverLinkEngine& operator=(const RoverLinkEngine&) = delete;

    /// The window's initialisation: settings, disabled parameter group, port list, serial port
    /// hook-up, 100 ms sender. False when the sender could not start (already reported in the
    /// error box).
    bool Start();

    /// Window thread: loads a parameter file as the open button does with a chosen one (a file
    /// named on the command line, e.g. by a double-click on it). False when it could not be read.
    bool OpenParamFile(const std::filesystem::path& path);

    void OnButtonClicked(int id) override;
    void OnRadioTypeChanged() override;
    void OnPortDropDown() override;
    void OnPortSelectionChanged() override;
    void OnEnterKey() override;
    std::string ErrorTooltipText() const override;
    void OnWindowMessage(uint32_t message, std::vector<uint8_t> block) override;
    void OnWindowClosing(configurator::core::WindowCloseKind kind) override;

    /// Window thread: one reply frame, whatever the link's state (WM_LINK_FRAME arrives here only
    /// from the port as it is open now). A status page that waits is shown first, as it came first.
    void OnLinkFrame(std::vector<uint8_t> frame);

    /// Collects the controls into the parameter set, disables the parameter group and asks for
    /// page 0x01 until the rover echoes it. Does not look at the connection.
    void StartParamUpload();

    /// Link state, for tests. Any thread.
    uint8_t Command() const { return m_nCommand.load(); }
    uint8_t Page() const { return m_nPage.load(); }
    int32_t ComNumber() const { return m_com_number; }
    int32_t ComIndex() const { return m_portSelection.ComIndex(); }
    /// Any thread: whether the serial port is open (the caption of rover_id::kConnect (1002) may still say
    /// otherwise after a failed write closed it).
    bool IsPortOpen() const { return m_link.IsOpen(); }

    /// Window thread: the parameters, when a download from the rover has finished since the port
    /// was last opened; nothing otherwise.
    std::optional<RoverParams> DownloadedParams() const;

private:
    // The rover as its firmware upgrade sees it: one MCU on the port of the port box, which the
    // link hands over. Its texts name no MCU.
    void ChooseFirmware(const std::filesystem::path&) override {}
    std::string TargetName() const override { return ""; }
    // Both MCUs of the remote controller have the rover's chip: only the target keeps their
    // firmware out of the rover.
    upgrade::FirmwareTarget Target() const override { return upgrade::FirmwareTarget::Rover; }
    bool SharesLinkPort() const override { return true; }
    void BackUpParams() override;
    void CloseLink() override { DisconnectLink(); }
    int32_t FindPort() override { return m_com_number; }

    /// Reader thread: a valid reply that carries no result and echoes the status page while it is
    /// asked for leaves its payload in m_statusPages, which tells the window only of a change.
    /// True for those and for frames that fail their checks, which the window would drop; every
    /// other frame goes to the window.
    bool TakeStatusReply(const std::vector<uint8_t>& frame);
    /// Window thread: the status page, when it changed since it was last shown.
    void ShowNewestStatus();
    void ShowStatus(const std::array<uint8_t, 9>& payload);
    void HandleRoverReply(const uint8_t* frame);
    void HandleCommandResult(uint8_t result);
    void HandlePageEcho(const RoverReply& reply);

    void OnBnClickedConnect();
    /// The disconnect steps without a status text: close the port, drop the pending command, ask
    /// for the parameter page, disable the parameter group, caption "连接设备".
    void DisconnectLink();
    void OnBnClickedResetParams();
    void OnBnClickedResetVideo();
    void OnBnClickedOpenParamFile();
    void OnBnClickedSaveParamFile();

    void StoreParams(const RoverParams& params);

    /// Sender thread: the request of this tick, written only while a port is open.
    std::span<const uint8_t> EncodeRequest();

    IRoverView& m_view;
    const std::filesystem::path m_strIniPath;

    // Written by the window thread, read by the sender on every tick.
    std::atomic<uint8_t> m_nCommand{ROVER_CMD_NONE};
    std::atomic<uint8_t> m_nPage{ROVER_PAGE_READ_PARAMS};
    // The set is stored before m_nPage turns to 0x01, so the sender never sends an old set. The
    // sender encodes it on its own thread, so every write and the encoding hold this lock.
    std::mutex m_paramMutex;
    RoverParams m_paramSet;
    // Sender thread only: never cleared, so bytes 4-12 keep the last uploaded set.
    RoverRequestFrame m_request{};

    uint8_t m_nErrCode = 0;
    RoverPortSelection m_portSelection;
    configurator::core::PortAccessNotice m_accessNotice;
    int32_t m_com_number = 0;
    std::string m_strParamFileName;
    bool m_bStopped = false;
    bool m_bParamsDownloaded = false;  // a download finished since the port was opened

    configurator::core::FirmwareUpgradeFlow m_upgrade;  // buttons 1031, 1032 and WM_IAP_STATUS
    link::StatusPages m_statusPages;                    // page 0x21 from the reader thread
    link::ReplyRouter m_replyRouter;
    link::DeviceLink m_link;  // last: stops first, before what its ticks use goes away
};

}  // namespace kivrel::rover::core

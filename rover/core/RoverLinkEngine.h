#pragma once
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "link/CRvkSerialPort.h"
#include "link/FrameSync.h"
#include "link/SenderThread.h"
#include "platform/FramePoster.h"
#include "platform/OwnerWindow.h"
#include "rover/core/RoverParams.h"
#include "rover/core/RoverPortSelection.h"
#include "rover/core/RoverProtocol.h"
#include "rover/core/RoverUpgradeLink.h"
#include "rover/core/RoverView.h"
#include "rover/core/RoverWindowEvents.h"

// The program logic of KivrelRoverPC: the serial link with its 100 ms sender, the page state
// machine driven by the rover's replies, the connect, reset and upload actions, parameter files,
// the port box and the COM_NUM setting. The window forwards its events here and shows what the
// engine asks of it through IRoverView. Unless noted, every call runs on the window thread.
class RoverLinkEngine : public IRoverWindowEvents, public IRoverUpgradeLink {
public:
    /// poster hands received frames to the window thread, which passes each one to OnLinkFrame.
    RoverLinkEngine(IRoverView& view, IOwnerWindow& owner, IFramePoster& poster,
                    std::filesystem::path iniPath);
    /// Stops the sender and closes the port if OnWindowClosing has not run.
    ~RoverLinkEngine() override;
    RoverLinkEngine(const RoverLinkEngine&) = delete;
    RoverLinkEngine& operator=(const RoverLinkEngine&) = delete;

    /// The window's initialisation: settings, disabled parameter group, port list, serial port
    /// hook-up, 100 ms sender.
    void Start();

    void OnButtonClicked(int id) override;
    void OnRadioTypeChanged() override;
    void OnPortDropDown() override;
    void OnPortSelectionChanged() override;
    void OnEnterKey() override;
    std::string ErrorTooltipText() const override;
    void OnLinkFrame(std::vector<uint8_t> frame) override;
    void OnWindowClosing(bool saveSettings) override;

    /// Collects the controls into the parameter set, disables the parameter group and asks for
    /// page 0x01 until the rover echoes it. Does not look at the connection.
    void StartParamUpload();

    /// Link state, for the firmware upgrade and for tests. Any thread.
    uint8_t Command() const { return m_nCommand.load(); }
    uint8_t Page() const { return m_nPage.load(); }
    int32_t ComNumber() const override { return m_com_number; }
    int32_t ComIndex() const { return m_portSelection.ComIndex(); }
    /// Any thread: whether the serial port is open (the caption of 1002 may still say otherwise
    /// after a failed write closed it).
    bool IsPortOpen() const { return m_serialPort.IsOpen(); }

    /// Window thread: what the firmware upgrade needs of the link.
    void CloseLinkForUpgrade() override;
    std::optional<RoverParams> DownloadedParams() const override;

private:
    void HandleRoverReply(const uint8_t* frame);
    void HandleCommandResult(uint8_t result);
    void HandlePageEcho(const RoverReply& reply);

    void OnBnClickedConnect();
    void OnBnClickedResetParams();
    void OnBnClickedResetVideo();
    void OnBnClickedOpenParamFile();
    void OnBnClickedSaveParamFile();

    void StoreParams(const RoverParams& params);
    void StopWorkers();

    /// Sender thread: one request per tick, written only while a port is open.
    void SendRequest();

    IRoverView& m_view;
    IOwnerWindow& m_owner;
    const std::filesystem::path m_strIniPath;

    // Declared before the port so that it outlives the port's reader thread.
    FrameSync m_frameSync;
    CRvkSerialPort m_serialPort;

    // Written by the window thread, read by the sender on every tick.
    std::atomic<uint8_t> m_nCommand{ROVER_CMD_NONE};
    std::atomic<uint8_t> m_nPage{ROVER_PAGE_READ_PARAMS};
    // The set is stored before m_nPage turns to 0x01, so the sender never sends an old set.
    mutable std::mutex m_paramsLock;
    RoverParams m_params;
    // Sender thread only: never cleared, so bytes 4-12 keep the last uploaded set.
    RoverRequestFrame m_requestFrame{};

    uint8_t m_nErrCode = 0;
    RoverPortSelection m_portSelection;
    int32_t m_com_number = 0;
    std::string m_strParamFileName;
    bool m_bStopped = false;
    bool m_bParamsDownloaded = false;  // a download finished since the port was opened

    // Declared last so that it stops before anything its ticks read goes away.
    SenderThread m_sender;
};

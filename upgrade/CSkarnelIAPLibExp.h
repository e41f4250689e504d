#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/window/MessagePoster.h"
#include "upgrade/FirmwareTarget.h"
#include "upgrade/UpgradeStep.h"

namespace kivrel::upgrade {

// The firmware upgrade library of both programs: flashes a firmware file into an MCU through its
// serial system bootloader on a worker thread of its own, and reports progress and the outcome to
// the window as WM_IAP_STATUS records (upgrade/IapStatusRecord.h).
class CSkarnelIAPLibExp {
public:
    CSkarnelIAPLibExp();
    /// Stops a running upgrade and joins its thread, so a window closed mid-upgrade leaves no
    /// thread using a destroyed object and no open port behind.
    virtual ~CSkarnelIAPLibExp();
    CSkarnelIAPLibExp(const CSkarnelIAPLibExp&) = delete;
    CSkarnelIAPLibExp& operator=(const CSkarnelIAPLibExp&) = delete;

    /// Window thread, once, before Start: the status records go to owner.
    void Init(platform::window::IMessagePoster* owner);
    /// Window thread, before Start: where the lines that say why an upgrade failed go, called on
    /// the upgrade's thread before its end report is posted. Standard error when never set.
    void SetLog(std::function<void(const std::string& line)> log);
    /// Window thread, before Start: where the upgrade says which phase it is in and how far, called
    /// on the upgrade's thread. Nowhere when never set.
    void SetStepReport(std::function<void(const UpgradeStep& step)> report);
    /// Window thread. Upgrades the MCU on COM<comNumber>, which the caller knows to be target, with
    /// the firmware file at firmwarePath (UTF-8) and returns at once: code 11 reports follow with the
    /// percentage, then one of 4, 27, 31 or 32. A file whose name or header is for another MCU ends
    /// with 31 before the port is opened. A running upgrade is stopped first.
    void Start(int32_t comNumber, FirmwareTarget target, const std::string& firmwarePath);
    /// Window thread. Abandons a running upgrade within one block round trip and closes the port;
    /// no end report follows. Harmless when none runs.
    void Stop();

private:
    class Worker;
    platform::window::IMessagePoster* m_pOwner = nullptr;
    std::function<void(const std::string&)> m_log;
    std::function<void(const UpgradeStep&)> m_stepReport;
    std::unique_ptr<Worker> m_worker;
};

}  // namespace kivrel::upgrade

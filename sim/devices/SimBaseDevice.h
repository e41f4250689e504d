#pragma once
#include <array>
#include <cstdint>

#include "sim/devices/SimBaseMotion.h"
#include "sim/devices/SimBaseStatus.h"
#include "sim/devices/SimDeviceLogic.h"

namespace kivrel::sim::devices {

// The remote controller: echoes the page asked for, keeps the four parameter pages that upload
// pages 1-4 write and returns them on download pages 0x11-0x14, answers the six commands and
// serves status pages 0x21 and 0x22. Pages are kept as raw bytes, as the device stores what it
// was sent (a stick-mode byte of 0 stays 0); bytes that are not part of a page are not kept.
class SimBaseDevice : public SimDeviceLogic {
public:
    using Page = std::array<uint8_t, 48>;

    explicit SimBaseDevice(uint32_t seed = 1);

    /// The factory parameter page n (1 general, 2 travel, 3 failsafe, 4 video link), restored by
    /// the parameter reset. Out-of-range n gives a zero page.
    static Page DefaultParamPage(int n);

    /// Any thread: stored parameter page n (1-4); zero page for other n.
    Page ParamPage(int n) const;
    /// Any thread: replaces stored page n (1-4) as an upload would; other n are ignored.
    void SetParamPage(int n, const Page& page);

    /// Any thread: the values of the status pages.
    SimBaseStatus Status() const;
    void SetStatus(const SimBaseStatus& status);
    /// Any thread: the firmware versions the status page reports (tenths: 13 is 1.3).
    void SetMasterFirmware(uint8_t version);
    void SetSlaveFirmware(uint8_t version);
    /// Any thread: whether the status values move by themselves (on by default). Switch off
    /// for tests that want fixed values.
    void SetAnimated(bool animated);

    /// Any thread: the last calibration voltage accepted (millivolts), 0 before the first.
    uint16_t VoltageCalibration() const;
    /// Any thread: between a successful travel-calibration start and its stop.
    bool TravelCalibrationRunning() const;

    /// Calibration voltages the device accepts, in millivolts.
    static constexpr uint16_t kCalibMin = 9000;
    static constexpr uint16_t kCalibMax = 15000;

protected:
    void BuildReply(const std::vector<uint8_t>& request, std::vector<uint8_t>& reply) override;

private:
    uint8_t Command(uint8_t command, uint16_t argument);
    void ResetParams();
    /// With m_mutex held: stores the bytes of page n (1-4) that belong to it, zero for the rest.
    void StorePage(int n, const uint8_t* bytes);

    std::array<Page, 4> m_pages{};
    SimBaseStatus m_status;
    SimBaseMotion m_motion;
    bool m_animated = true;
    uint16_t m_voltageCalibration = 0;
    bool m_travelRunning = false;
};

}  // namespace kivrel::sim::devices

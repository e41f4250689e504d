#pragma once
#include <array>
#include <cstdint>

#include "sim/devices/SimDeviceLogic.h"
#include "sim/devices/SimRoverStatus.h"

namespace kivrel::sim::devices {

// The rover: echoes the page asked for, keeps the 9-byte parameter page that page 0x01 writes
// (raw, as sent: a radio type of 0xFF stays 0xFF) and returns it on page 0x11, answers its two
// commands and serves the status page 0x21.
class SimRoverDevice : public SimDeviceLogic {
public:
    using Page = std::array<uint8_t, 9>;

    explicit SimRoverDevice(uint32_t seed = 1);

    /// The factory parameter page, restored by the parameter reset: LC6600, module
    /// 192.168.1.11, target 192.168.1.10.
    static Page DefaultParamPage();

    /// Any thread: the stored parameter page (frame bytes 4-12).
    Page ParamPage() const;
    void SetParamPage(const Page& page);

    /// Any thread: the values of the status page.
    SimRoverStatus Status() const;
    void SetStatus(const SimRoverStatus& status);
    /// Any thread: the firmware version the status page reports (tenths: 23 is 2.3).
    void SetFirmware(uint8_t version);

protected:
    void BuildReply(const std::vector<uint8_t>& request, std::vector<uint8_t>& reply) override;

private:
    uint8_t Command(uint8_t command);

    Page m_page{};
    SimRoverStatus m_status;
};

}  // namespace kivrel::sim::devices

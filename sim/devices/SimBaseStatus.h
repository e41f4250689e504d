#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace kivrel::sim::devices {

// What the remote controller reports on its two status pages. Defaults: a healthy controller
// with firmware 1.3 / 2.0, a full battery and centred sticks.
struct SimBaseStatus {
    uint8_t masterHardware = 3;
    uint8_t masterFirmware = 13;  // tenths: 13 is 1.3
    uint8_t masterErrors = 0;
    uint8_t slaveHardware = 2;
    uint8_t slaveFirmware = 20;
    uint8_t slaveErrors = 0;
    uint16_t chargeMillivolts = 0;  // 0: not on a charger
    uint16_t batteryMillivolts = 12600;
    uint8_t linkQuality = 100;
    uint16_t buttons = 0;
    std::array<int16_t, 6> raw{2048, 2048, 2048, 2048, 2048, 2048};  // LX LY RX RY DX DY
    std::array<int16_t, 6> calibrated{};                             // -1000 to 1000
    // Aircraft throttle, aileron, elevator, rudder, gimbal pitch, gimbal yaw: -100 to 100.
    std::array<int8_t, 6> channels{};

    bool operator==(const SimBaseStatus&) const = default;
};

/// Any thread. Status page 1 (versions, error bits, voltages, link quality, buttons) as the
/// 48-byte reply payload; unused bytes 0.
std::array<uint8_t, 48> EncodeSimStatusPage1(const SimBaseStatus& status);
/// Any thread. Status page 2 (raw and calibrated sticks, channels) as the 48-byte reply payload.
std::array<uint8_t, 48> EncodeSimStatusPage2(const SimBaseStatus& status);

}  // namespace kivrel::sim::devices

/*
 * Packs one SimBaseStatus snapshot into the 20-byte gamepad input report; the caller supplies the
 * counter for each report.
 */
#include "sim/devices/GamepadStickReport.h"

namespace kivrel::sim::devices {

std::vector<uint8_t> GamepadStickReport(const SimBaseStatus& status, uint8_t counter) {
    std::vector<uint8_t> report(20, 0);
    report[0] = 1;
    for (size_t axis = 0; axis < status.calibrated.size(); ++axis) {
        // The cast keeps the two's-complement bits, so an axis at -1000 goes out as bytes 18 FC.
        const auto value = static_cast<uint16_t>(status.calibrated[axis]);
        report[1 + 2 * axis] = static_cast<uint8_t>(value & 0xFF);
        report[2 + 2 * axis] = static_cast<uint8_t>(value >> 8);
    }
    report[13] = static_cast<uint8_t>(status.buttons & 0xFF);
    report[14] = static_cast<uint8_t>(status.buttons >> 8);
    report[19] = counter;
    return report;
}

}  // namespace kivrel::sim::devices

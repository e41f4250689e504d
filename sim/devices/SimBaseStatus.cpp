/*
 * Turns a SimBaseStatus into the 48-byte payloads of the two status pages, with multi-byte values
 * little-endian and every byte not written left 0.
 */
#include "sim/devices/SimBaseStatus.h"

#include "link/FrameBytes.h"

namespace kivrel::sim::devices {

using link::frame_bytes::PutLe16;

std::array<uint8_t, 48> EncodeSimStatusPage1(const SimBaseStatus& status) {
    std::array<uint8_t, 48> payload{};
    payload[0] = status.masterHardware;
    payload[1] = status.masterFirmware;
    payload[2] = status.masterErrors;
    payload[3] = status.slaveHardware;
    payload[4] = status.slaveFirmware;
    payload[5] = status.slaveErrors;
    PutLe16(&payload[6], status.chargeMillivolts);
    PutLe16(&payload[8], status.batteryMillivolts);
    payload[10] = status.linkQuality;
    // Buttons start at the odd offset 11, straight after the one-byte link quality.
    PutLe16(&payload[11], status.buttons);
    return payload;
}

std::array<uint8_t, 48> EncodeSimStatusPage2(const SimBaseStatus& status) {
    std::array<uint8_t, 48> payload{};
    for (size_t axis = 0; axis < 6; ++axis) {
        // Page 2 holds raw axes in bytes 0-11, calibrated axes in 12-23 and channels in 24-29.
        // Signed values keep their bits, so -1000 goes out as 18 FC.
        PutLe16(&payload[2 * axis], static_cast<uint16_t>(status.raw[axis]));
        PutLe16(&payload[12 + 2 * axis], static_cast<uint16_t>(status.calibrated[axis]));
        payload[24 + axis] = static_cast<uint8_t>(status.channels[axis]);
    }
    return payload;
}

}  // namespace kivrel::sim::devices

/*
 * Seals a frame by writing its CRC-16 into the trailer, and checks one by running the CRC over
 * every byte, trailer included, and expecting zero.
 */
#include "sim/lib/SimFrameSeal.h"

#include "link/FrameCrc16.h"

void SealFrame(std::vector<uint8_t>& frame) {
    const size_t body = frame.size() - 2;
    const uint16_t crc = FrameCrc16(frame.data(), body);
    frame[body] = static_cast<uint8_t>(crc >> 8);
    frame[body + 1] = static_cast<uint8_t>(crc & 0xFF);
}

bool FrameCrcOk(const std::vector<uint8_t>& frame) {
    return frame.size() >= 2 && FrameCrc16(frame.data(), frame.size()) == 0;
}

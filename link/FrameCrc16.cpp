#include "link/FrameCrc16.h"

#include <array>

namespace kivrel::link {

namespace {

// Entry k is k * 0x1021 as a carry-less product; for k < 16 it equals the plain product.
constexpr std::array<uint16_t, 16> kNibbleTable = {0x0000, 0x1021, 0x2042, 0x3063, 0x4084, 0x50A5,
                                                   0x60C6, 0x70E7, 0x8108, 0x9129, 0xA14A, 0xB16B,
                                                   0xC18C, 0xD1AD, 0xE1CE, 0xF1EF};

inline uint16_t StepNibble(uint16_t crc, uint8_t nibble) {
    const uint8_t index = static_cast<uint8_t>((crc >> 12) ^ nibble);
    return static_cast<uint16_t>((crc << 4) ^ kNibbleTable[index]);
}

}  // namespace

uint16_t FrameCrc16(const uint8_t* data, size_t count) {
    uint16_t crc = 0;
    for (size_t i = 0; i < count; ++i) {
        crc = StepNibble(crc, static_cast<uint8_t>(data[i] >> 4));
        crc = StepNibble(crc, static_cast<uint8_t>(data[i] & 0x0F));
    }
    return crc;
}

}  // namespace kivrel::link

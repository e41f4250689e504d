#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// Rover frames written out byte by byte in the tests, sealed with a plain bitwise CRC-16/XMODEM
// of their own so that a fault in the program's table form cannot hide itself.
namespace rover_test {

inline uint16_t BitwiseCrc16(const uint8_t* data, size_t count) {
    uint16_t crc = 0;
    for (size_t i = 0; i < count; ++i) {
        crc ^= static_cast<uint16_t>(data[i] << 8);
        for (int bit = 0; bit < 8; ++bit) {
            crc =
                (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x1021) : static_cast<uint16_t>(crc << 1);
        }
    }
    return crc;
}

/// A sealed reply: F3 C7, result, page echo, the nine payload bytes, CRC high byte first.
inline std::vector<uint8_t> Reply(uint8_t result, uint8_t page, const std::array<uint8_t, 9>& payload = {}) {
    std::vector<uint8_t> frame = {0xF3, 0xC7, result, page};
    frame.insert(frame.end(), payload.begin(), payload.end());
    const uint16_t crc = BitwiseCrc16(frame.data(), frame.size());
    frame.push_back(static_cast<uint8_t>(crc >> 8));
    frame.push_back(static_cast<uint8_t>(crc));
    return frame;
}

}  // namespace rover_test

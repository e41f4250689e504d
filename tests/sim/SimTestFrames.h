#pragma once
#include <cstdint>
#include <vector>

// Frames written out by the tests themselves, sealed with a bitwise CRC-16/XMODEM of the test's
// own, so that the simulator is not checked against the code it shares with the programs.
namespace sim_test {

inline uint16_t BitwiseCrc(const uint8_t* data, size_t count) {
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

inline void Seal(std::vector<uint8_t>& frame) {
    const uint16_t crc = BitwiseCrc(frame.data(), frame.size() - 2);
    frame[frame.size() - 2] = static_cast<uint8_t>(crc >> 8);
    frame[frame.size() - 1] = static_cast<uint8_t>(crc & 0xFF);
}

inline bool CrcGood(const std::vector<uint8_t>& frame) {
    if (frame.size() < 2) return false;
    const uint16_t crc = BitwiseCrc(frame.data(), frame.size() - 2);
    return frame[frame.size() - 2] == (crc >> 8) && frame[frame.size() - 1] == (crc & 0xFF);
}

/// 7E C5, command, argument low and high, page, 48 payload bytes, CRC.
inline std::vector<uint8_t> BaseRequest(uint8_t command, uint16_t argument, uint8_t page,
                                        const std::vector<uint8_t>& payload = {}) {
    std::vector<uint8_t> frame(56, 0);
    frame[0] = 0x7E;
    frame[1] = 0xC5;
    frame[2] = command;
    frame[3] = static_cast<uint8_t>(argument & 0xFF);
    frame[4] = static_cast<uint8_t>(argument >> 8);
    frame[5] = page;
    for (size_t i = 0; i < payload.size() && i < 48; ++i) frame[6 + i] = payload[i];
    Seal(frame);
    return frame;
}

/// A6 B1, command, page, 9 payload bytes, CRC.
inline std::vector<uint8_t> RoverRequest(uint8_t command, uint8_t page,
                                         const std::vector<uint8_t>& payload = {}) {
    std::vector<uint8_t> frame(15, 0);
    frame[0] = 0xA6;
    frame[1] = 0xB1;
    frame[2] = command;
    frame[3] = page;
    for (size_t i = 0; i < payload.size() && i < 9; ++i) frame[4 + i] = payload[i];
    Seal(frame);
    return frame;
}

/// Payload bytes of a reply: from byte 4 up to the CRC.
inline std::vector<uint8_t> ReplyPayload(const std::vector<uint8_t>& reply) {
    return std::vector<uint8_t>(reply.begin() + 4, reply.end() - 2);
}

/// count bytes first, first + 1, ... (wrapping), a payload in which every byte differs from its neighbours.
inline std::vector<uint8_t> Pattern(uint8_t first, size_t count) {
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(first + i);
    return bytes;
}

}  // namespace sim_test

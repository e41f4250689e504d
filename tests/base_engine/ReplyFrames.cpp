/*
 * Builds the remote controller's reply frames for the tests and seals each one with a CRC that is
 * computed bit by bit.
 */
#include "tests/base_engine/ReplyFrames.h"

uint16_t ReferenceCrc16(const uint8_t* data, size_t count) {
    uint16_t crc = 0;
    for (size_t i = 0; i < count; ++i) {
        // Each byte enters the top of the register. The eight shifts then feed the polynomial
        // 0x1021 back in whenever the top bit leaves.
        crc ^= static_cast<uint16_t>(data[i] << 8);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x8000) != 0 ? static_cast<uint16_t>((crc << 1) ^ 0x1021)
                                      : static_cast<uint16_t>(crc << 1);
        }
    }
    return crc;
}

std::vector<uint8_t> ReplyFrame(uint8_t result, uint8_t pageEcho,
                                std::initializer_list<std::pair<size_t, uint8_t>> payload) {
    std::vector<uint8_t> frame(54, 0);
    frame[0] = 0x5A;
    frame[1] = 0xEC;
    frame[2] = result;
    frame[3] = pageEcho;
    // Payload offset n lands at frame byte 4 + n. Offsets 48 and 49 fall on the CRC bytes and are
    // overwritten below, and an offset of 50 or more throws from at().
    for (const auto& [offset, byte] : payload) frame.at(4 + offset) = byte;
    // The CRC covers bytes 0 to 51 (sync, result, page echo and the 48 payload bytes) and is
    // stored high byte first at 52 and 53.
    const uint16_t crc = ReferenceCrc16(frame.data(), 52);
    frame[52] = static_cast<uint8_t>(crc >> 8);
    frame[53] = static_cast<uint8_t>(crc & 0xFF);
    return frame;
}

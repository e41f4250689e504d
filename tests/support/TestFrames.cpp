/*
 * Builds device frames byte by byte and seals them with a CRC-16 computed one bit at a time.
 * SealedFrame lays out the head, the zero-padded payload and room for the CRC, Seal fills the last
 * two bytes, and CrcGood checks them.
 */
#include "tests/support/TestFrames.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kivrel::tests::support {

namespace test_frames {
namespace {

// The sync bytes and header in head, then payloadLength payload bytes, then the CRC.
std::vector<uint8_t> SealedFrame(std::vector<uint8_t> head, const uint8_t* payload, size_t count,
                                 size_t payloadLength) {
    // Too many payload bytes fail the test but still yield a frame, with the payload cut to
    // payloadLength by the min below.
    if (count > payloadLength) {
        ADD_FAILURE() << count << " payload bytes for a frame that holds " << payloadLength;
    }
    std::vector<uint8_t> frame = std::move(head);
    const size_t payloadStart = frame.size();
    // Room for the payload and the two CRC bytes, all zero until copied and sealed; a rover head
    // of 4 bytes gives 4 + 9 + 2 = 15.
    frame.resize(payloadStart + payloadLength + 2, 0);
    std::copy_n(payload, std::min(count, payloadLength),
                frame.begin() + static_cast<std::ptrdiff_t>(payloadStart));
    Seal(frame);
    return frame;
}

}  // namespace

uint16_t BitwiseCrc16(const uint8_t* data, size_t count) {
    uint16_t crc = 0;
    for (size_t i = 0; i < count; ++i) {
        // Each byte enters the top of the register; eight shifts then push it out, folding in
        // 0x1021 whenever the bit leaving is set.
        crc ^= static_cast<uint16_t>(data[i] << 8);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x8000) != 0 ? static_cast<uint16_t>((crc << 1) ^ 0x1021)
                                      : static_cast<uint16_t>(crc << 1);
        }
    }
    return crc;
}

void Seal(std::vector<uint8_t>& frame) {
    // The frame must already hold the two CRC bytes; they are left out of the sum and then
    // overwritten, high byte first.
    const uint16_t crc = BitwiseCrc16(frame.data(), frame.size() - 2);
    frame[frame.size() - 2] = static_cast<uint8_t>(crc >> 8);
    frame[frame.size() - 1] = static_cast<uint8_t>(crc & 0xFF);
}

bool CrcGood(const std::vector<uint8_t>& frame) {
    // A frame too short to hold a CRC counts as bad.
    if (frame.size() < 2) return false;
    const uint16_t crc = BitwiseCrc16(frame.data(), frame.size() - 2);
    return frame[frame.size() - 2] == (crc >> 8) && frame[frame.size() - 1] == (crc & 0xFF);
}

std::vector<uint8_t> SealedBaseRequest(uint8_t command, uint16_t argument, uint8_t page,
                                       const std::vector<uint8_t>& payload) {
    // The argument goes low byte first; six head bytes plus 48 payload bytes plus 2 CRC bytes make
    // 56.
    return SealedFrame({0x7E, 0xC5, command, static_cast<uint8_t>(argument & 0xFF),
                        static_cast<uint8_t>(argument >> 8), page},
                       payload.data(), payload.size(), 48);
}

std::vector<uint8_t> SealedBaseReply(uint8_t result, uint8_t pageEcho,
                                     const std::array<uint8_t, 48>& payload) {
    return SealedFrame({0x5A, 0xEC, result, pageEcho}, payload.data(), payload.size(), 48);
}

std::vector<uint8_t> SealedRoverRequest(uint8_t command, uint8_t page, const std::vector<uint8_t>& payload) {
    return SealedFrame({0xA6, 0xB1, command, page}, payload.data(), payload.size(), 9);
}

std::vector<uint8_t> SealedRoverReply(uint8_t result, uint8_t pageEcho,
                                      const std::array<uint8_t, 9>& payload) {
    return SealedFrame({0xF3, 0xC7, result, pageEcho}, payload.data(), payload.size(), 9);
}

std::vector<uint8_t> ReplyPayload(const std::vector<uint8_t>& reply) {
    // Skips the four head bytes and the two CRC bytes, so the reply must be at least six bytes
    // long.
    return std::vector<uint8_t>(reply.begin() + 4, reply.end() - 2);
}

std::vector<uint8_t> Pattern(uint8_t first, size_t count) {
    std::vector<uint8_t> bytes(count);
    // The cast wraps, so first 0xFE with count 3 gives FE FF 00.
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(first + i);
    return bytes;
}

}  // namespace test_frames

}  // namespace kivrel::tests::support

#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kivrel::tests::support {

// Frames as the tests write them out, sealed with a bitwise CRC-16/XMODEM of the tests' own, so that
// the program's nibble-table CRC is always checked against an independent one. Payload bytes not
// given are 0; the CRC goes high byte first.
namespace test_frames {

/// CRC-16/XMODEM (polynomial 0x1021, initial 0), one bit at a time.
uint16_t BitwiseCrc16(const uint8_t* data, size_t count);

/// Stores the CRC of every byte before the last two in the last two.
void Seal(std::vector<uint8_t>& frame);
/// Whether the last two bytes hold the CRC of the bytes before them.
bool CrcGood(const std::vector<uint8_t>& frame);

/// Remote controller request, 56 bytes: 7E C5, command, argument low and high, page, 48 payload bytes, CRC.
std::vector<uint8_t> SealedBaseRequest(uint8_t command, uint16_t argument, uint8_t page,
                                       const std::vector<uint8_t>& payload = {});
/// Remote controller reply, 54 bytes: 5A EC, result, page echo, 48 payload bytes, CRC.
std::vector<uint8_t> SealedBaseReply(uint8_t result, uint8_t pageEcho,
                                     const std::array<uint8_t, 48>& payload = {});
/// Rover request, 15 bytes: A6 B1, command, page, 9 payload bytes, CRC.
std::vector<uint8_t> SealedRoverRequest(uint8_t command, uint8_t page,
                                        const std::vector<uint8_t>& payload = {});
/// Rover reply, 15 bytes: F3 C7, result, page echo, 9 payload bytes, CRC.
std::vector<uint8_t> SealedRoverReply(uint8_t result, uint8_t pageEcho,
                                      const std::array<uint8_t, 9>& payload = {});

/// The payload bytes of a reply of either device: from byte 4 up to the CRC.
std::vector<uint8_t> ReplyPayload(const std::vector<uint8_t>& reply);
/// count bytes first, first + 1, ... (wrapping): a payload in which every byte differs from its neighbours.
std::vector<uint8_t> Pattern(uint8_t first, size_t count);

}  // namespace test_frames

}  // namespace kivrel::tests::support

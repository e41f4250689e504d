#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

// Reply frames of the remote controller as the tests write them out: sync 0x5A 0xEC, result,
// page echo, 48 payload bytes (those not given are 0), CRC high byte first. The CRC is computed
// bit by bit here, independently of the program's table-driven one.

/// CRC-16/XMODEM, one bit at a time.
uint16_t ReferenceCrc16(const uint8_t* data, size_t count);

/// A sealed 54-byte reply; payload pairs are (payload offset, byte).
std::vector<uint8_t> ReplyFrame(uint8_t result, uint8_t pageEcho,
                                std::initializer_list<std::pair<size_t, uint8_t>> payload = {});

#pragma once
#include <cstddef>
#include <cstdint>

namespace kivrel::link {

/// CRC-16/XMODEM (polynomial 0x1021, initial 0, not reflected, no final XOR) with a 16-entry
/// nibble table. Keeps no state: any thread.
uint16_t FrameCrc16(const uint8_t* data, size_t count);

}  // namespace kivrel::link

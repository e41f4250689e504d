#pragma once
#include <cstddef>
#include <cstdint>

namespace kivrel::upgrade {

/// Any thread. CRC-32 as zlib and PNG compute it (reflected polynomial 0xEDB88320, initial and
/// final XOR 0xFFFFFFFF), so any common tool can check a firmware file. Pass the previous result as
/// crc to continue over more bytes.
uint32_t Crc32(const uint8_t* data, size_t count, uint32_t crc = 0);

}  // namespace kivrel::upgrade

/*
 * Computes CRC-32 one byte at a time from a 256-entry table built at compile time.
 */
#include "upgrade/Crc32.h"

#include <array>

namespace kivrel::upgrade {

namespace {

constexpr std::array<uint32_t, 256> MakeTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t value = i;
        for (int bit = 0; bit < 8; ++bit) value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
        table[i] = value;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kTable = MakeTable();

}  // namespace

uint32_t Crc32(const uint8_t* data, size_t count, uint32_t crc) {
    // Undoing the final inversion on entry lets a result continue: Crc32 of b, seeded with Crc32
    // of a, equals Crc32 of a followed by b.
    crc = ~crc;
    for (size_t i = 0; i < count; ++i) crc = kTable[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

}  // namespace kivrel::upgrade

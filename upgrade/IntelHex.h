#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kivrel::upgrade {

// A memory image read from an Intel HEX file: data records (type 00) placed by the extended
// segment (02) and extended linear (04) address records, gaps filled with 0xFF (erased flash).
struct HexImage {
    uint32_t address = 0;  // the lowest address with data
    std::vector<uint8_t> bytes;
};

/// Any thread. Reads text into image. False with error (naming the line) for a malformed record, a
/// bad record checksum, a missing end record, no data at all, overlapping data or a span over 16 MB.
bool ReadIntelHex(const std::string& text, HexImage& image, std::string& error);

}  // namespace kivrel::upgrade

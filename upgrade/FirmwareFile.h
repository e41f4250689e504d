#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "upgrade/FirmwareTarget.h"

namespace kivrel::upgrade {

// A firmware file (*.bgsf, *.bmcf, *.sgcf): a 40-byte little-endian header, then the image. The
// layout is documented in docs/firmware-files.md.
struct FirmwareFile {
    static constexpr size_t kHeaderSize = 40;
    static constexpr size_t kMaxChipIds = 4;
    static constexpr uint16_t kFormatVersion = 1;
    /// Firmware files are a few hundred kilobytes; anything far larger is not one.
    static constexpr size_t kMaxFileSize = kHeaderSize + 16 * 1024 * 1024;

    FirmwareTarget target = FirmwareTarget::Master;
    std::vector<uint16_t> chipIds;  // 1 to kMaxChipIds product ids the image runs on
    uint32_t loadAddress = 0;
    uint8_t versionMajor = 0;
    uint8_t versionMinor = 0;
    std::vector<uint8_t> image;
};

/// Any thread. The file's bytes for file, or an empty vector with error set when file cannot be
/// stored (no or too many chip ids, an empty image, an address not 4-byte aligned, an image that
/// runs past the 32-bit address space).
std::vector<uint8_t> EncodeFirmwareFile(const FirmwareFile& file, std::string& error);

/// What DecodeFirmwareFile found; headerOk and imageCrcOk tell the two checks apart for a report.
struct FirmwareDecodeResult {
    bool ok = false;
    bool headerOk = false;           // magic, format version, fields, zero bytes and header checksum hold
    bool imageCrcOk = false;         // the image is complete and its CRC-32 holds
    uint32_t storedImageCrc = 0;     // the image CRC-32 the header names
    uint32_t storedImageLength = 0;  // the image length the header names
    std::string error;               // the first fault, empty when ok
};

/// Any thread. Reads bytes as a firmware file into file. Every field and both CRCs are checked;
/// the fields of a good header are filled in even when the image is bad.
FirmwareDecodeResult DecodeFirmwareFile(const std::vector<uint8_t>& bytes, FirmwareFile& file);

}  // namespace kivrel::upgrade

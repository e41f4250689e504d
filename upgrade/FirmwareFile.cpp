/*
 * Writes and reads the firmware file format: a fixed 40-byte header of little-endian fields,
 * guarded by its own CRC-32, followed by the image, whose CRC-32 the header stores.
 * EncodeFirmwareFile refuses a file it could not store, then builds the header in a zero-filled
 * buffer. DecodeFirmwareFile checks the header fields in order and fills in the file's fields once
 * the header holds. Only after that does it check the image length and CRC. Both apply the same
 * limits on chip count, alignment and address range.
 */
#include "upgrade/FirmwareFile.h"

#include <cstring>

#include "link/FrameBytes.h"
#include "upgrade/Crc32.h"
#include "upgrade/HexText.h"

namespace kivrel::upgrade {

namespace {

constexpr char kMagic[8] = {'K', 'I', 'V', 'R', 'E', 'L', 'F', 'W'};

// Header offsets, as docs/firmware-files.md lists them.
constexpr size_t kFormatAt = 8;
constexpr size_t kTargetAt = 10;
constexpr size_t kChipCountAt = 11;
// Four two-byte slots, bytes 12 to 19; slots past the chip count stay zero.
constexpr size_t kChipIdsAt = 12;
constexpr size_t kAddressAt = 20;
constexpr size_t kLengthAt = 24;
constexpr size_t kImageCrcAt = 28;
constexpr size_t kVersionAt = 32;
constexpr size_t kReservedAt = 34;
// The header CRC covers bytes 0 to 35 and fills the last four of the 40 header bytes.
constexpr size_t kHeaderCrcAt = 36;

}  // namespace

std::vector<uint8_t> EncodeFirmwareFile(const FirmwareFile& file, std::string& error) {
    // Cleared first so that an empty error after return means the bytes are good; the else-if
    // chain keeps only the first fault.
    error.clear();
    if (file.chipIds.empty() || file.chipIds.size() > FirmwareFile::kMaxChipIds) {
        error = "between 1 and 4 chip ids are needed";
    } else if (file.image.empty()) {
        error = "the image is empty";
    } else if (file.loadAddress % 4 != 0) {
        error = "the load address " + HexText(file.loadAddress, 8) + " is not a multiple of 4";
    } else if (file.image.size() > 0xFFFFFFFFull - file.loadAddress + 1) {
        error = "the image runs past the end of the address space";
    }
    if (!error.empty()) return {};

    // Zero-filled so the unused chip id slots and the reserved bytes are 0, as DecodeFirmwareFile
    // requires.
    std::vector<uint8_t> bytes(FirmwareFile::kHeaderSize, 0);
    std::memcpy(bytes.data(), kMagic, sizeof kMagic);
    link::frame_bytes::PutLe16(&bytes[kFormatAt], FirmwareFile::kFormatVersion);
    bytes[kTargetAt] = static_cast<uint8_t>(file.target);
    bytes[kChipCountAt] = static_cast<uint8_t>(file.chipIds.size());
    for (size_t i = 0; i < file.chipIds.size(); ++i)
        link::frame_bytes::PutLe16(&bytes[kChipIdsAt + 2 * i], file.chipIds[i]);
    link::frame_bytes::PutLe32(&bytes[kAddressAt], file.loadAddress);
    link::frame_bytes::PutLe32(&bytes[kLengthAt], static_cast<uint32_t>(file.image.size()));
    link::frame_bytes::PutLe32(&bytes[kImageCrcAt], Crc32(file.image.data(), file.image.size()));
    bytes[kVersionAt] = file.versionMajor;
    bytes[kVersionAt + 1] = file.versionMinor;
    link::frame_bytes::PutLe32(&bytes[kHeaderCrcAt], Crc32(bytes.data(), kHeaderCrcAt));
    bytes.insert(bytes.end(), file.image.begin(), file.image.end());
    return bytes;
}

FirmwareDecodeResult DecodeFirmwareFile(const std::vector<uint8_t>& bytes, FirmwareFile& file) {
    FirmwareDecodeResult result;
    // Returns a copy of result with the flags set so far, so a fault after the header still
    // reports headerOk.
    const auto fail = [&](std::string error) {
        result.error = std::move(error);
        return result;
    };
    if (bytes.size() < FirmwareFile::kHeaderSize) return fail("too short for a firmware file header");
    const uint8_t* header = bytes.data();
    if (std::memcmp(header, kMagic, sizeof kMagic) != 0) return fail("not a firmware file (bad magic)");
    // The checksum is tested before any field, so a damaged header is reported as damaged rather
    // than as an odd field value.
    if (Crc32(header, kHeaderCrcAt) != link::frame_bytes::GetLe32(header + kHeaderCrcAt)) {
        return fail("header checksum does not hold");
    }
    const uint16_t format = link::frame_bytes::GetLe16(header + kFormatAt);
    if (format != FirmwareFile::kFormatVersion)
        return fail("unsupported format version " + std::to_string(format));
    if (!IsFirmwareTarget(header[kTargetAt]))
        return fail("unknown target " + std::to_string(header[kTargetAt]));
    const uint8_t chipCount = header[kChipCountAt];
    if (chipCount == 0 || chipCount > FirmwareFile::kMaxChipIds) {
        return fail("bad chip id count " + std::to_string(chipCount));
    }
    for (size_t slot = chipCount; slot < FirmwareFile::kMaxChipIds; ++slot) {
        if (link::frame_bytes::GetLe16(header + kChipIdsAt + 2 * slot) != 0) {
            return fail("unused chip id slot " + std::to_string(slot + 1) + " is not 0");
        }
    }
    if (link::frame_bytes::GetLe16(header + kReservedAt) != 0) return fail("the reserved bytes are not 0");
    const uint32_t length = link::frame_bytes::GetLe32(header + kLengthAt);
    const uint32_t address = link::frame_bytes::GetLe32(header + kAddressAt);
    if (length == 0) return fail("the image is empty");
    if (address % 4 != 0) return fail("the load address " + HexText(address, 8) + " is not a multiple of 4");
    // length is at least 1 here, so length - 1 cannot wrap; at address 0xFFFFFFFC a length of 4
    // passes and 5 fails.
    if (length - 1 > 0xFFFFFFFFu - address) return fail("the image runs past the end of the address space");

    // file is written only after every header check, so a bad header leaves it untouched.
    file.target = static_cast<FirmwareTarget>(header[kTargetAt]);
    file.chipIds.clear();
    for (size_t i = 0; i < chipCount; ++i)
        file.chipIds.push_back(link::frame_bytes::GetLe16(header + kChipIdsAt + 2 * i));
    file.loadAddress = address;
    file.versionMajor = header[kVersionAt];
    file.versionMinor = header[kVersionAt + 1];
    result.storedImageCrc = link::frame_bytes::GetLe32(header + kImageCrcAt);
    result.storedImageLength = length;
    result.headerOk = true;

    const size_t present = bytes.size() - FirmwareFile::kHeaderSize;
    if (present < length) {
        return fail("truncated: the header names " + std::to_string(length) +
                    " image bytes, the file holds " + std::to_string(present));
    }
    if (present > length) return fail(std::to_string(present - length) + " bytes after the image");
    // The image is stored before its CRC is tested, so file.image holds the bytes even when the
    // CRC fails.
    file.image.assign(bytes.begin() + FirmwareFile::kHeaderSize, bytes.end());
    if (Crc32(file.image.data(), file.image.size()) != result.storedImageCrc) {
        return fail("image CRC-32 does not hold");
    }
    result.imageCrcOk = true;
    result.ok = true;
    return result;
}

}  // namespace kivrel::upgrade

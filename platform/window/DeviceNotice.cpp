/*
 * Packs a DeviceNotice into the 8-byte little-endian block posted with WM_DEVICECHANGE and reads
 * it back; a wrong block length yields nothing.
 */
#include "platform/window/DeviceNotice.h"

namespace kivrel::platform::window {

namespace {

void PutUint32(std::vector<uint8_t>& block, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) block.push_back(static_cast<uint8_t>(value >> shift));
}

uint32_t GetUint32(const std::vector<uint8_t>& block, size_t offset) {
    uint32_t value = 0;
    // Reads bytes 3 down to 0, so byte 0 ends lowest: bytes 00 80 00 00 give 0x8000.
    for (int i = 3; i >= 0; --i) value = (value << 8) | block[offset + static_cast<size_t>(i)];
    return value;
}

}  // namespace

std::vector<uint8_t> DeviceNoticeBlock(const DeviceNotice& notice) {
    std::vector<uint8_t> block;
    PutUint32(block, notice.event);
    PutUint32(block, notice.deviceType);
    return block;
}

std::optional<DeviceNotice> ReadDeviceNotice(const std::vector<uint8_t>& block) {
    if (block.size() != 8) return std::nullopt;
    return DeviceNotice{GetUint32(block, 0), GetUint32(block, 4)};
}

}  // namespace kivrel::platform::window

#pragma once
#include <cstdint>
#include <optional>
#include <vector>

namespace kivrel::platform::window {

// A USB device arrival or removal as the window receives it (WM_DEVICECHANGE): the event code
// and the type of device the notice is about, carried in the posted block.
inline constexpr uint32_t DBT_DEVICEARRIVAL = 0x8000;
inline constexpr uint32_t DBT_DEVICEREMOVECOMPLETE = 0x8004;
inline constexpr uint32_t DBT_DEVTYP_DEVICEINTERFACE = 5;

struct DeviceNotice {
    uint32_t event = 0;
    uint32_t deviceType = 0;
    bool operator==(const DeviceNotice&) const = default;
};

/// The block of a WM_DEVICECHANGE message: both numbers, little-endian, 8 bytes.
std::vector<uint8_t> DeviceNoticeBlock(const DeviceNotice& notice);
/// Nothing when the block is not 8 bytes long.
std::optional<DeviceNotice> ReadDeviceNotice(const std::vector<uint8_t>& block);

}  // namespace kivrel::platform::window

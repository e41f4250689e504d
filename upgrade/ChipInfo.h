#pragma once
#include <cstdint>
#include <optional>

namespace kivrel::upgrade {

// The flash of an MCU the library can program, by the product id its bootloader reports with Get
// ID. Only chips with pages of one size are listed: the page numbers of Erase follow from it.
struct ChipInfo {
    uint16_t productId = 0;
    uint32_t flashBase = 0x08000000;
    uint32_t flashSize = 0;
    uint32_t pageSize = 0;
};

/// Any thread. The chip with productId, nothing for a chip the library does not know.
std::optional<ChipInfo> FindChipInfo(uint16_t productId);

}  // namespace kivrel::upgrade

#include "upgrade/ChipInfo.h"

#include <array>

namespace kivrel::upgrade {

namespace {

// The largest flash of each family member (AN2606 product ids): a smaller part of the same id
// refuses an image beyond its end with a NACK on Write, which ends the upgrade as a step error.
constexpr std::array<ChipInfo, 10> kChips = {{
    {0x410, 0x08000000, 128 * 1024, 1024},   // STM32F10x medium density
    {0x412, 0x08000000, 32 * 1024, 1024},    // STM32F10x low density
    {0x414, 0x08000000, 512 * 1024, 2048},   // STM32F10x high density
    {0x418, 0x08000000, 256 * 1024, 2048},   // STM32F105/107 connectivity line
    {0x420, 0x08000000, 128 * 1024, 1024},   // STM32F100 medium density value line
    {0x428, 0x08000000, 512 * 1024, 2048},   // STM32F100 high density value line
    {0x430, 0x08000000, 1024 * 1024, 2048},  // STM32F10x XL density
    {0x440, 0x08000000, 64 * 1024, 1024},    // STM32F05x
    {0x444, 0x08000000, 32 * 1024, 1024},    // STM32F03x
    {0x448, 0x08000000, 128 * 1024, 2048},   // STM32F07x
}};

}  // namespace

std::optional<ChipInfo> FindChipInfo(uint16_t productId) {
    for (const ChipInfo& chip : kChips) {
        if (chip.productId == productId) return chip;
    }
    return std::nullopt;
}

}  // namespace kivrel::upgrade

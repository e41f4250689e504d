#pragma once
#include <cstdint>

namespace kivrel::platform::window {

// Colours in the device programs' packing: 0x00BBGGRR, red in the lowest byte.
using ColorRef = uint32_t;

constexpr ColorRef RgbColor(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<ColorRef>(r) | (static_cast<ColorRef>(g) << 8) | (static_cast<ColorRef>(b) << 16);
}

constexpr ColorRef kColorBlack = RgbColor(0, 0, 0);
constexpr ColorRef kColorRed = RgbColor(255, 0, 0);

}  // namespace kivrel::platform::window

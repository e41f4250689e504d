#pragma once
#include <cstdint>
#include <vector>

#include "sim/devices/SimBaseStatus.h"

namespace kivrel::sim::devices {

// The input report kivrel-sim's emulated gamepad sends, following the simulated sticks. 20 bytes:
//   0      report id 1
//   1–12   the six stick axes LX LY RX RY DX DY, signed 16-bit little-endian, -1000 to 1000
//   13–14  the button bits, little-endian
//   15–18  0
//   19     a counter that goes up by one per report
std::vector<uint8_t> GamepadStickReport(const SimBaseStatus& status, uint8_t counter);

}  // namespace kivrel::sim::devices

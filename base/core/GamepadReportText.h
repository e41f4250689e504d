#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace kivrel::base::core {

/// Any thread. A gamepad input report as label 1172 shows it: each byte as "%02X", followed by a
/// space, or by "\r\n" after every sixteenth byte; no bytes give an empty text.
std::string GamepadReportText(const uint8_t* bytes, size_t count);

}  // namespace kivrel::base::core

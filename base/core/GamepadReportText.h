#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kivrel::base::core {

/// Any thread. A gamepad input report as label 1172 shows it: each byte as "%02X", followed by a
/// space, or by "\r\n" after every sixteenth byte; no bytes give an empty text.
std::string GamepadReportText(const uint8_t* bytes, size_t count);

/// Any thread. The words those texts are made of: the 256 byte values as "%02X", in order.
std::vector<std::string> GamepadReportWords();

}  // namespace kivrel::base::core

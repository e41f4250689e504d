#pragma once
#include <optional>
#include <string_view>

namespace kivrel::params {

// The two devices whose parameters the tool reads and writes.
enum class DeviceKind { Base, Rover };

/// The command line's word for a device, "base" or "rover"; nothing for any other word.
std::optional<DeviceKind> DeviceKindFromWord(std::string_view word);
/// What people call it: "remote controller" or "rover".
const char* DeviceKindName(DeviceKind kind);
/// The extension of its parameter files, without the dot: "kvlm" or "kvlr".
const char* ParamFileExtension(DeviceKind kind);

}  // namespace kivrel::params

/*
 * Maps the command line's device words to the two kinds, and each kind to its spoken name and its
 * file extension; any kind but Base counts as the rover.
 */
#include "params/DeviceKind.h"

namespace kivrel::params {

std::optional<DeviceKind> DeviceKindFromWord(std::string_view word) {
    if (word == "base") return DeviceKind::Base;
    if (word == "rover") return DeviceKind::Rover;
    return std::nullopt;
}

const char* DeviceKindName(DeviceKind kind) {
    return kind == DeviceKind::Base ? "remote controller" : "rover";
}

const char* ParamFileExtension(DeviceKind kind) { return kind == DeviceKind::Base ? "kvlm" : "kvlr"; }

}  // namespace kivrel::params

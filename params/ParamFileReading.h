#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "params/DeviceKind.h"
#include "params/ParamValues.h"

namespace kivrel::params {

// A parameter file read for the tool: the keys the file holds with their values, by the windows'
// rules for names (section "Param", case and blanks around names do not count, the first of a name
// counts), but strictly for values: each must be a whole number as the windows write it, decimal
// or, for an address, hexadecimal with or without 0x. A value the windows would read as the digits
// before some junk, a key no device of the kind has, and a file of the other kind are problems.
struct ParamFileRead {
    std::optional<ParamValues> values;  // nothing when there are problems
    std::vector<std::string> problems;  // each one line, naming the file
};

/// kind: the device the file is for, or nothing to take it from the extension (.kvlm or .kvlr),
/// else from the keys (any key of the remote controller's that the rover lacks makes it one).
ParamFileRead ReadParamValues(const std::filesystem::path& path, std::optional<DeviceKind> kind);

/// The kind a file's extension names, if it names one.
std::optional<DeviceKind> KindOfExtension(const std::filesystem::path& path);

}  // namespace kivrel::params

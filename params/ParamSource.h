#pragma once
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "params/DeviceKind.h"
#include "params/ParamValues.h"
#include "params/SessionOptions.h"

namespace kivrel::params {

// Where a command's parameters come from: a device, by its word base or rover, or a parameter
// file by any other name ("./base" for a file named base).
struct ParamSource {
    std::optional<DeviceKind> device;
    std::filesystem::path file;
};

ParamSource SourceOf(const std::string& operand);

/// The kind a source names: the device's, or the one a file's extension names.
std::optional<DeviceKind> KindOfSource(const ParamSource& source);

/// Reads a file (kind: the device it is for, nothing to tell from the file) or downloads from a
/// device with options. Each problem goes to err as a line "program: ..."; the exit status.
int LoadParams(const ParamSource& source, std::optional<DeviceKind> kind, const SessionOptions& options,
               const std::string& program, std::ostream& err, ParamValues& values);

}  // namespace kivrel::params

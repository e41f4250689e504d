#pragma once
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "sim/devices/SimKind.h"
#include "sim/devices/SimOptions.h"

namespace kivrel::sim::cli {

// The command line of kivrel-sim: kivrel-sim base|rover [OPTION]...
struct SimCommandLine {
    sim::devices::SimKind kind = sim::devices::SimKind::Base;
    sim::devices::SimOptions options;
    std::optional<uint8_t> errors;       // base: master MCU error bits; rover: its error bits
    std::optional<uint8_t> slaveErrors;  // base only
};

/// The arguments after the program name: the device to simulate, or the exit code when the command
/// line was answered (--help, --version, printed to out) or refused (one line to err).
std::variant<SimCommandLine, int> ReadSimCommandLine(const std::vector<std::string>& args, std::ostream& out,
                                                     std::ostream& err);

}  // namespace kivrel::sim::cli

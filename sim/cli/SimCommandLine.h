#pragma once
#include <optional>
#include <string>
#include <vector>

#include "sim/devices/SimKind.h"
#include "sim/devices/SimOptions.h"

namespace kivrel::sim::cli {

// The command line of kivrel-sim: kivrel-sim base|rover [--com N] [switches].
struct SimCommandLine {
    bool help = false;  // --help: print SimHelpText and end
    sim::devices::SimKind kind = sim::devices::SimKind::Base;
    sim::devices::SimOptions options;
    std::optional<uint8_t> errors;       // base: master MCU error bits; rover: its error bits
    std::optional<uint8_t> slaveErrors;  // base only
};

/// The arguments after the program name. False with a one-line reason in error.
bool ParseSimCommandLine(const std::vector<std::string>& args, SimCommandLine& line, std::string& error);

/// What --help prints.
std::string SimHelpText();

}  // namespace kivrel::sim::cli

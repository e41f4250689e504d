#pragma once
#include <filesystem>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "sim/devices/SimBootOptions.h"

namespace kivrel::sim::cli {

// The command line of a bare simulated bootloader: kivrel-sim boot [OPTION]...
struct SimBootCommandLine {
    int comNumber = 0;  // 0: the lowest free number from 20 up
    sim::devices::SimBootOptions boot;
    unsigned baud = 0;           // wire-time model, 0: none
    std::filesystem::path dump;  // empty: no dump
};

/// The arguments after "boot": the bootloader to serve, or the exit code when the command line was
/// answered (--help, --version, printed to out) or refused (one line to err).
std::variant<SimBootCommandLine, int> ReadSimBootCommandLine(const std::vector<std::string>& args,
                                                             std::ostream& out, std::ostream& err);

}  // namespace kivrel::sim::cli

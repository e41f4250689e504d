#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "sim/devices/SimBootOptions.h"

namespace kivrel::sim::cli {

// The command line of a bare simulated bootloader: kivrel-sim boot [--com N] [switches].
struct SimBootCommandLine {
    bool help = false;
    int comNumber = 0;  // 0: the lowest free number from 20 up
    sim::devices::SimBootOptions boot;
    unsigned baud = 0;           // wire-time model, 0: none
    std::filesystem::path dump;  // empty: no dump
};

/// The arguments after "boot". False with a one-line reason in error.
bool ParseSimBootCommandLine(const std::vector<std::string>& args, SimBootCommandLine& line,
                             std::string& error);

/// The part of --help about the boot command.
std::string SimBootHelpText();

}  // namespace kivrel::sim::cli

#pragma once
#include <optional>
#include <string>
#include <vector>

namespace kivrel::sim::cli {

// The command line of `kivrel-sim gamepad [--unplug-at S [--replug-at S]] [--log FILE] -- PROGRAM [ARGS]`.
struct GamepadLauncherOptions {
    bool help = false;
    std::optional<double> unplugAt;  ///< seconds from start
    std::optional<double> replugAt;  ///< seconds from start, after unplugAt
    std::string logFile;
    std::vector<std::string> command;  ///< the program and its arguments
};

/// The arguments after "gamepad". False with a one-line reason for anything it cannot use.
bool ParseGamepadLauncherArgs(const std::vector<std::string>& args, GamepadLauncherOptions& options,
                              std::string& error);
const char* GamepadLauncherHelp();

}  // namespace kivrel::sim::cli

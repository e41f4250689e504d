#pragma once
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

namespace kivrel::sim::cli {

// The command line of `kivrel-sim gamepad [OPTION]... PROGRAM [ARGS]...`.
struct GamepadLauncherOptions {
    std::optional<double> unplugAt;  ///< seconds from start
    std::optional<double> replugAt;  ///< seconds from start, after unplugAt
    std::string logFile;
    std::vector<std::string> command;  ///< the program and its arguments
};

/// The arguments after "gamepad": what to run, or the exit code when the command line was answered
/// (--help, --version, printed to out) or refused (one line to err).
std::variant<GamepadLauncherOptions, int> ReadGamepadLauncherOptions(const std::vector<std::string>& args,
                                                                     std::ostream& out, std::ostream& err);

}  // namespace kivrel::sim::cli

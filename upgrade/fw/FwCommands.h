#pragma once
#include <atomic>
#include <ostream>
#include <string>
#include <vector>

namespace kivrel::upgrade::fw {

// The subcommands of kivrel-fw. Each takes the words after its name and returns the exit status.
struct FwToolIo {
    std::ostream& out;
    std::ostream& err;
    bool terminal = false;                           // out is a terminal: draw a progress bar
    const std::atomic<bool>* interrupted = nullptr;  // set by Ctrl+C: a running flash stops
};

/// Exit statuses other than a flash's status code and a refused command line's 2.
inline constexpr int kFwExitFailed = 1;
inline constexpr int kFwExitInterrupted = 130;

/// Whole tool: the subcommand named first, or the tool's help.
int RunKivrelFw(const std::vector<std::string>& args, FwToolIo& io);
/// pack --target T --chip IDS --address A --firmware-version M.N INPUT OUTPUT
int RunPackCommand(const std::vector<std::string>& args, FwToolIo& io);
/// info FILE
int RunInfoCommand(const std::vector<std::string>& args, FwToolIo& io);
/// flash --target T --com N FILE
int RunFlashCommand(const std::vector<std::string>& args, FwToolIo& io);

}  // namespace kivrel::upgrade::fw

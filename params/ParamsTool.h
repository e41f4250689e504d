#pragma once
#include <atomic>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace kivrel::params {

// kivrel-params' commands. Each takes the words after its name and returns the exit status
// (params/ParamsExitCodes.h). Devices are driven on the calling thread.
struct ParamsToolIo {
    std::ostream& out;
    std::ostream& err;
    std::filesystem::path settingsFile;              // the Setting.ini of the folder the tool started in
    const std::atomic<bool>* interrupted = nullptr;  // set by Ctrl+C: a device session ends
};

/// Whole tool: the command named first, or the tool's help.
int RunKivrelParams(const std::vector<std::string>& args, ParamsToolIo& io);
/// pull base|rover [--com=N] [-o FILE]
int RunPullCommand(const std::vector<std::string>& args, ParamsToolIo& io);
/// push base|rover [--com=N] [--dry-run] FILE
int RunPushCommand(const std::vector<std::string>& args, ParamsToolIo& io);
/// diff [--json] [--com=N]... A B
int RunDiffCommand(const std::vector<std::string>& args, ParamsToolIo& io);
/// show [--json] [--com=N] FILE|base|rover
int RunShowCommand(const std::vector<std::string>& args, ParamsToolIo& io);

}  // namespace kivrel::params

#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace kivrel::params {

struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;  // the tool's messages, then what went to stderr (the windows' diagnosis, error boxes)
};

/// kivrel-params run in this process, as a script runs it, with Setting.ini looked for in folder.
/// One run at a time: stderr is captured while it runs.
ToolRun RunParamsTool(const std::vector<std::string>& args, const std::filesystem::path& folder);

}  // namespace kivrel::params

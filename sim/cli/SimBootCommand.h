#pragma once
#include <string>
#include <vector>

namespace kivrel::sim::cli {

/// kivrel-sim boot: the arguments after "boot". Serves a bare bootloader until SIGINT, SIGTERM or
/// SIGHUP; gives the program's exit code.
int RunSimBootCommand(const std::vector<std::string>& args);

}  // namespace kivrel::sim::cli

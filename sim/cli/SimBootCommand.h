#pragma once
#include <string>
#include <vector>

/// kivrel-sim boot: the arguments after "boot". Serves a bare bootloader until SIGINT, SIGTERM or
/// SIGHUP; gives the program's exit code.
int RunSimBootCommand(const std::vector<std::string>& args);

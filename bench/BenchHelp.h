#pragma once
#include <cstdio>
#include <cstring>

namespace kivrel::bench {

// Every benchmark answers -h or --help as its first argument with its usage and measures nothing.
inline bool AnsweredHelp(int argc, char** argv, const char* usage) {
    if (argc < 2 || (std::strcmp(argv[1], "--help") != 0 && std::strcmp(argv[1], "-h") != 0)) return false;
    std::fputs(usage, stdout);
    return true;
}

}  // namespace kivrel::bench

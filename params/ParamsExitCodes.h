#pragma once

#include "commandline/CommandLineAnswer.h"

namespace kivrel::params {

// kivrel-params' exit statuses, as --help and the manual page list them.
inline constexpr int kExitDone = 0;                         // done, or no difference
inline constexpr int kExitDifferent = 1;                    // diff found differences
inline constexpr int kExitUsage = commandline::kExitUsage;  // 2: the command line is wrong
inline constexpr int kExitBadFile = 3;                      // a file unreadable, invalid or unwritable
inline constexpr int kExitPortNotOpened = 4;                // with the cause on stderr
inline constexpr int kExitNoAnswer = 5;                     // no answer, or the port was lost
inline constexpr int kExitReadBack = 6;                     // push: what was read back differs
inline constexpr int kExitInterrupted = 130;                // Ctrl+C

}  // namespace kivrel::params

#pragma once
#include <atomic>

namespace kivrel::platform::os {

/// Main thread, at start: from now on Ctrl+C (SIGINT) and SIGTERM only set the flag returned, which
/// a command-line tool polls to stop what it does and end in order.
const std::atomic<bool>& CatchInterruptSignals();

}  // namespace kivrel::platform::os

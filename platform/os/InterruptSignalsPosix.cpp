// sigaction rather than signal(): the handler stays installed and interrupted calls are not
// restarted behind the tool's back.
#include <signal.h>

#include "platform/os/InterruptSignals.h"

namespace kivrel::platform::os {

namespace {

std::atomic<bool> g_interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");

void OnInterrupt(int) { g_interrupted = true; }

}  // namespace

const std::atomic<bool>& CatchInterruptSignals() {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    return g_interrupted;
}

}  // namespace kivrel::platform::os

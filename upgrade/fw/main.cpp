// kivrel-fw: firmware files and flashing from the command line, for scripts and production lines.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <iostream>

#include "upgrade/fw/FwCommands.h"

namespace {

std::atomic<bool> g_interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");

void OnInterrupt(int) { g_interrupted = true; }

}  // namespace

int main(int argc, char** argv) {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    kivrel::upgrade::fw::FwToolIo io{std::cout, std::cerr, isatty(STDOUT_FILENO) == 1, &g_interrupted};
    return kivrel::upgrade::fw::RunKivrelFw(std::vector<std::string>(argv + 1, argv + argc), io);
}

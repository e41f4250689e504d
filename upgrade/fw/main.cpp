// kivrel-fw: firmware files and flashing from the command line, for scripts and production lines.
#include <unistd.h>

#include <iostream>

#include "platform/os/InterruptSignals.h"
#include "upgrade/fw/FwCommands.h"

int main(int argc, char** argv) {
    const std::atomic<bool>& interrupted = kivrel::platform::os::CatchInterruptSignals();
    kivrel::upgrade::fw::FwToolIo io{std::cout, std::cerr, isatty(STDOUT_FILENO) == 1, &interrupted};
    return kivrel::upgrade::fw::RunKivrelFw(std::vector<std::string>(argv + 1, argv + argc), io);
}

// kivrel-sim: a simulated remote controller, rover or bootloader on a pseudo-terminal.
#include <signal.h>

#include <cstdio>
#include <ctime>
#include <iostream>
#include <string>
#include <vector>

#include "sim/cli/GamepadLauncher.h"
#include "sim/cli/SimBootCommand.h"
#include "sim/cli/SimCommandLine.h"
#include "sim/serve/SimulatedDevice.h"

namespace {

// Runs the simulator: the boot and gamepad subcommands go to their own runners, and anything else
// is read as a command line whose error bits go into the device status before it starts. The slave
// path is printed alone on stdout and messages go to stderr. The main thread then waits for
// signals: SIGUSR1, or a device that unplugged itself, ends it with Unplug, and any other of the
// blocked signals ends it with Stop.
void ApplyErrorBits(kivrel::sim::serve::SimulatedDevice& sim, const kivrel::sim::cli::SimCommandLine& line) {
    if (kivrel::sim::devices::SimBaseDevice* base = sim.Base()) {
        kivrel::sim::devices::SimBaseStatus status = base->Status();
        if (line.errors) status.masterErrors = *line.errors;
        if (line.slaveErrors) status.slaveErrors = *line.slaveErrors;
        base->SetStatus(status);
    } else if (kivrel::sim::devices::SimRoverDevice* rover = sim.Rover()) {
        kivrel::sim::devices::SimRoverStatus status = rover->Status();
        if (line.errors) status.errors = *line.errors;
        rover->SetStatus(status);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "boot") {
        return kivrel::sim::cli::RunSimBootCommand(std::vector<std::string>(argv + 2, argv + argc));
    }
    if (argc > 1 && std::string(argv[1]) == "gamepad")
        return kivrel::sim::cli::RunGamepadLauncher(argc, argv);
    const std::variant<kivrel::sim::cli::SimCommandLine, int> read = kivrel::sim::cli::ReadSimCommandLine(
        std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
    // An int means the command line was handled or refused, and holds the exit code.
    if (const int* exit = std::get_if<int>(&read)) return *exit;
    const kivrel::sim::cli::SimCommandLine& line = std::get<kivrel::sim::cli::SimCommandLine>(read);

    // The signals are taken synchronously below; blocked before any thread starts, so every
    // thread inherits the mask and none of them is interrupted.
    sigset_t signals;
    sigemptyset(&signals);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGUSR1}) sigaddset(&signals, sig);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    kivrel::sim::serve::SimulatedDevice sim(line.kind, line.options);
    // Set before Start, so the first reply already carries these bits.
    ApplyErrorBits(sim, line);
    std::string error;
    if (!sim.Start(error)) {
        std::fprintf(stderr, "kivrel-sim: cannot start: %s\n", error.c_str());
        return 1;
    }
    const char* name = line.kind == kivrel::sim::devices::SimKind::Base ? "remote controller" : "rover";
    // Flushed at once so a process reading stdout through a pipe gets the path without waiting for
    // exit.
    std::printf("%s\n", sim.SlavePath().c_str());
    std::fflush(stdout);
    std::fprintf(stderr,
                 "kivrel-sim: simulated %s on COM%d (%s) in %s; Ctrl+C ends it, SIGUSR1 unplugs it.\n", name,
                 sim.ComNumber(), sim.SlavePath().c_str(), sim.PortMapFile().c_str());
    if (sim.SlaveMcuComNumber() != 0) {
        std::fprintf(stderr, "kivrel-sim: its slave MCU on COM%d (%s).\n", sim.SlaveMcuComNumber(),
                     sim.SlaveMcuPath().c_str());
    }

    // 200 ms wakes the loop often enough to notice that the runner unplugged the device at its
    // unplug time.
    const timespec poll{0, 200'000'000};
    for (;;) {
        const int sig = sigtimedwait(&signals, nullptr, &poll);
        if (sig == SIGUSR1 || (sig < 0 && !sim.IsPlugged())) {
            sim.Unplug();
            std::fprintf(stderr, "kivrel-sim: unplugged.\n");
            return 0;
        }
        // Any other blocked signal ends the loop and stops the device.
        if (sig > 0) break;
    }
    sim.Stop();
    // ComNumber is still readable here, since Stop leaves m_comNumber as it was.
    std::fprintf(stderr, "kivrel-sim: stopped; COM%d removed from the port map.\n", sim.ComNumber());
    return 0;
}

/*
 * Runs a program as a child process while this process emulates a USB gamepad for it and feeds it
 * stick reports. RunGamepadLauncher reads the options, restarts under the umockdev preload, blocks
 * the signals it handles, starts the emulator and only then spawns the child, so the device exists
 * before the program starts looking for it. A single loop then does four things: it polls the
 * child, fires the scheduled unplug and replug once each, queues a report every 20 ms, and sleeps
 * in sigtimedwait until the next deadline or a handled signal.
 */
#include "sim/cli/GamepadLauncher.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "sim/cli/GamepadLauncherOptions.h"
#include "sim/devices/GamepadStickReport.h"
#include "sim/devices/SimBaseMotion.h"
#include "sim/serve/GamepadEmulator.h"
#include "sim/serve/UmockdevPreload.h"

extern char** environ;

namespace kivrel::sim::cli {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kReportPeriod = std::chrono::milliseconds(20);

void Say(const char* text) { std::fprintf(stderr, "kivrel-sim gamepad: %s\n", text); }

// Builds a null-terminated argv from command and starts it through PATH. The child gets an empty
// signal mask and the default actions for the handled signals, because posix_spawn otherwise hands
// on the caller's blocked mask and the program would never see SIGINT or SIGTERM. Returns -1 with
// error set when spawning fails.
pid_t Spawn(const std::vector<std::string>& command, const sigset_t& handled, std::string& error) {
    std::vector<char*> args;
    for (const std::string& arg : command) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &handled);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int result = posix_spawnp(&pid, args[0], nullptr, &attr, args.data(), environ);
    posix_spawnattr_destroy(&attr);
    if (result != 0) {
        error = "cannot start " + command[0] + ": " + std::strerror(result);
        return -1;
    }
    return pid;
}

// Gives a shell-style status: the exit code, or 128 plus the signal number when a signal ended the
// child (SIGTERM, 15, gives 143), else 1.
int ExitStatusOf(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return 1;
}

// Turns a deadline into a relative timeout for sigtimedwait, clamped at zero so a deadline already
// passed polls without waiting; 1.25 s left gives {1, 250000000}.
timespec Until(Clock::time_point deadline) {
    const auto wait = std::max(deadline - Clock::now(), Clock::duration::zero());
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
    return timespec{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

}  // namespace

int RunGamepadLauncher(int argc, char** argv) {
    const std::variant<GamepadLauncherOptions, int> read =
        ReadGamepadLauncherOptions(std::vector<std::string>(argv + 2, argv + argc), std::cout, std::cerr);
    if (const int* exit = std::get_if<int>(&read)) return *exit;
    const GamepadLauncherOptions& options = std::get<GamepadLauncherOptions>(read);
    std::string error;
    // umockdev's uevents only reach udev listeners when the sender itself runs under the preload
    // library, so the launcher starts itself again under it; the program inherits it from us.
    if (!sim::serve::RunUnderUmockdevPreload(argv, error)) {
        std::fprintf(stderr, "kivrel-sim gamepad: %s\n", error.c_str());
        return 1;
    }

    // Taken synchronously below; blocked before any thread starts, so all threads inherit it.
    sigset_t handled;
    sigemptyset(&handled);
    for (int sig : {SIGUSR1, SIGUSR2, SIGINT, SIGTERM, SIGHUP, SIGCHLD}) sigaddset(&handled, sig);
    pthread_sigmask(SIG_BLOCK, &handled, nullptr);

    // The program sees the sticks' latest state, as from a device that keeps only its current report.
    sim::serve::GamepadEmulator::Options emulatorOptions;
    emulatorOptions.maxQueuedReports = 2;
    sim::serve::GamepadEmulator emulator(emulatorOptions);
    if (!emulator.Start(error) ||
        (!options.logFile.empty() && !emulator.SetLogFile(options.logFile, error))) {
        std::fprintf(stderr, "kivrel-sim gamepad: %s\n", error.c_str());
        return 1;
    }
    const pid_t child = Spawn(options.command, handled, error);
    if (child < 0) {
        std::fprintf(stderr, "kivrel-sim gamepad: %s\n", error.c_str());
        return 127;
    }
    Say("gamepad CEEA:3B5D plugged in; SIGUSR1 unplugs it, SIGUSR2 plugs it in again.");

    const Clock::time_point start = Clock::now();
    // Gives the absolute time of an option given in seconds from start; 1.5 gives start plus 1.5
    // s.
    const auto at = [&](double seconds) {
        return start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    };
    constexpr Clock::time_point kNever = Clock::time_point::max();
    // An unset time stays at kNever, and each deadline is reset to kNever when it fires, so it
    // fires only once.
    Clock::time_point unplugAt = options.unplugAt ? at(*options.unplugAt) : kNever;
    Clock::time_point replugAt = options.replugAt ? at(*options.replugAt) : kNever;
    // Both actions check the plug state first, so a signal and a scheduled time that ask for the
    // same change act and report only once.
    const auto unplug = [&] {
        if (!emulator.IsPlugged()) return;
        emulator.Unplug();
        Say("gamepad unplugged.");
    };
    const auto replug = [&] {
        if (emulator.IsPlugged()) return;
        emulator.Replug();
        Say("gamepad plugged in again.");
    };

    sim::devices::SimBaseMotion motion(1);
    sim::devices::SimBaseStatus sticks;
    uint8_t counter = 0;
    Clock::time_point nextReport = start;
    for (;;) {
        int status = 0;
        // SIGCHLD is among the handled signals, so the wait below wakes when the child ends and
        // this poll then collects its status.
        if (waitpid(child, &status, WNOHANG) == child) return ExitStatusOf(status);
        const Clock::time_point now = Clock::now();
        if (now >= unplugAt) {
            unplugAt = kNever;
            unplug();
        }
        if (now >= replugAt) {
            replugAt = kNever;
            replug();
        }
        if (now >= nextReport) {
            // The simulated remote controller moves its sticks 25 times a second; so do these.
            if (counter % 2 == 0) motion.Advance(sticks);
            if (emulator.IsPlugged())
                emulator.QueueInputReport(sim::devices::GamepadStickReport(sticks, counter));
            ++counter;
            // Reports that fell due while we were busy are not sent in a burst afterwards.
            nextReport += kReportPeriod;
            // If a report was due at 100 ms but now is 145 ms, 120 ms is already past, so the next
            // report is set for 165 ms.
            if (nextReport <= now) nextReport = now + kReportPeriod;
        }
        // nextReport is always finite, so the wait is at most one report period even when both
        // plug times are kNever.
        const timespec timeout = Until(std::min({nextReport, unplugAt, replugAt}));
        // Gives -1 on timeout or interruption, which just runs the loop again.
        const int sig = sigtimedwait(&handled, nullptr, &timeout);
        if (sig == SIGUSR1) {
            unplug();
        } else if (sig == SIGUSR2) {
            replug();
        } else if (sig == SIGINT || sig == SIGTERM || sig == SIGHUP) {
            kill(child, sig);  // the program decides how to end; we end with it
        }
    }
}

}  // namespace kivrel::sim::cli

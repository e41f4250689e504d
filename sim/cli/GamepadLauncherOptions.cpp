/*
 * Reads the gamepad launcher's command line. The generic parser and Answer deal with --help,
 * --version and malformed options; then the plug times, the log file and the program to run are
 * checked and filled in.
 */
#include "sim/cli/GamepadLauncherOptions.h"

#include "commandline/CommandLineAnswer.h"
#include "commandline/CommandLineParser.h"
#include "commandline/ProjectVersion.h"
#include "commandline/ValueReader.h"

namespace kivrel::sim::cli {

namespace {

// Upper bound in seconds for --unplug-at and --replug-at, about 11.6 days.
constexpr double kMaxSeconds = 1e6;

commandline::CommandSpec GamepadLauncherSpec() {
    return {
        .program = "kivrel-sim gamepad",
        .version = commandline::ProjectVersion(),
        .usages = {"[OPTION]... PROGRAM [ARGS]..."},
        .description =
            "Runs PROGRAM with the remote controller's USB gamepad emulated (umockdev; vendor CEEA,\n"
            "product 3B5D, HID interface 0, interrupt endpoints 0x81 and 0x01), for programs that use\n"
            "libusb. The gamepad sends 50 input reports a second that follow simulated sticks.",
        .options =
            {
                {"unplug-at", '\0', "S", "unplug the gamepad S seconds after the start"},
                {"replug-at", '\0', "S", "plug it in again S seconds after the start"},
                {"log", '\0', "FILE",
                 "write each output report the program sends as a JSON line\n"
                 "{\"t\": seconds since the start, \"hex\": \"0102...\"}"},
            },
        .epilogue =
            "The options end at PROGRAM (or at --): what follows is PROGRAM's own.\n"
            "SIGUSR1 unplugs the gamepad, SIGUSR2 plugs it in again; SIGINT and SIGTERM are passed\n"
            "on to PROGRAM. Ends with PROGRAM's exit status.",
        .operandsEndOptions = true,
    };
}

}  // namespace

std::variant<GamepadLauncherOptions, int> ReadGamepadLauncherOptions(const std::vector<std::string>& args,
                                                                     std::ostream& out, std::ostream& err) {
    const commandline::CommandSpec spec = GamepadLauncherSpec();
    const commandline::ParsedCommandLine parsed = commandline::ParseCommandLine(spec, args);
    if (const std::optional<int> exit = commandline::Answer(spec, parsed, out, err)) return *exit;
    const auto refuse = [&](const std::string& message) {
        return commandline::UsageError(spec.program, message, err);
    };

    GamepadLauncherOptions options;
    commandline::ValueReader values(parsed);
    // An option that is not given stays an empty optional, so no plug change is scheduled for it.
    options.unplugAt = values.Decimal("unplug-at", 0.0, kMaxSeconds);
    options.replugAt = values.Decimal("replug-at", 0.0, kMaxSeconds);
    if (const auto log = values.Text("log")) options.logFile = *log;
    // Any value that could not be read is refused here, before the cross-checks below, which rely
    // on those values.
    if (!values.Error().empty()) return refuse(values.Error());
    // An empty first operand, as from an empty argument, leaves nothing to spawn.
    if (parsed.operands.empty() || parsed.operands.front().empty()) return refuse("no PROGRAM to run");
    if (options.replugAt && !options.unplugAt) return refuse("--replug-at needs --unplug-at");
    // The replug time must be strictly later, so --unplug-at 5 --replug-at 5 is refused; the check
    // above guarantees that unplugAt holds a value here.
    if (options.replugAt && *options.replugAt <= *options.unplugAt)
        return refuse("--replug-at must come after --unplug-at");
    // The whole operand list, program first, becomes the child's argv.
    options.command = parsed.operands;
    return options;
}

}  // namespace kivrel::sim::cli

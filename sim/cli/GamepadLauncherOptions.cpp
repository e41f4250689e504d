#include "sim/cli/GamepadLauncherOptions.h"

#include <cmath>
#include <cstdlib>

namespace kivrel::sim::cli {

namespace {

bool ParseSeconds(const std::string& name, const std::string& text, std::optional<double>& value,
                  std::string& error) {
    char* end = nullptr;
    const double seconds = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(seconds) || seconds < 0 || seconds > 1e6) {
        error = name + " needs a number of seconds, not \"" + text + "\"";
        return false;
    }
    value = seconds;
    return true;
}

}  // namespace

bool ParseGamepadLauncherArgs(const std::vector<std::string>& args, GamepadLauncherOptions& options,
                              std::string& error) {
    options = {};
    size_t i = 0;
    for (; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") {
            ++i;
            break;
        }
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            return true;
        }
        const bool takesValue = arg == "--unplug-at" || arg == "--replug-at" || arg == "--log";
        if (!takesValue) {
            error = "unknown option \"" + arg + "\" (the program follows \"--\")";
            return false;
        }
        if (i + 1 >= args.size()) {
            error = arg + " needs a value";
            return false;
        }
        const std::string& value = args[++i];
        if (arg == "--log") {
            if (value.empty()) {
                error = "--log needs a file name";
                return false;
            }
            options.logFile = value;
        } else if (!ParseSeconds(arg, value, arg == "--unplug-at" ? options.unplugAt : options.replugAt,
                                 error)) {
            return false;
        }
    }
    options.command.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
    if (options.command.empty() || options.command[0].empty()) {
        error = "no program to run: give it after \"--\"";
        return false;
    }
    if (options.replugAt && !options.unplugAt) {
        error = "--replug-at needs --unplug-at";
        return false;
    }
    if (options.replugAt && *options.replugAt <= *options.unplugAt) {
        error = "--replug-at must come after --unplug-at";
        return false;
    }
    return true;
}

const char* GamepadLauncherHelp() {
    return "Usage: kivrel-sim gamepad [--unplug-at S [--replug-at S]] [--log FILE] -- PROGRAM [ARGS]\n"
           "\n"
           "Runs PROGRAM with the remote controller's USB gamepad emulated (umockdev; vendor CEEA,\n"
           "product 3B5D, HID interface 0, interrupt endpoints 0x81 and 0x01), for programs that use\n"
           "libusb. The gamepad sends 50 input reports a second that follow simulated sticks.\n"
           "\n"
           "  --unplug-at S  unplug the gamepad S seconds after the start\n"
           "  --replug-at S  plug it in again S seconds after the start\n"
           "  --log FILE     write each output report the program sends as a JSON line\n"
           "                 {\"t\": seconds since the start, \"hex\": \"0102...\"}\n"
           "  -h, --help     show this help\n"
           "\n"
           "SIGUSR1 unplugs the gamepad, SIGUSR2 plugs it in again; SIGINT and SIGTERM are passed\n"
           "on to PROGRAM. Ends with PROGRAM's exit status.\n";
}

}  // namespace kivrel::sim::cli

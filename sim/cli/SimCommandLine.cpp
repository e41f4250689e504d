#include "sim/cli/SimCommandLine.h"

#include <charconv>
#include <chrono>
#include <cmath>

#include "sim/cli/SimArgument.h"
#include "sim/cli/SimBootCommandLine.h"
#include "sim/serve/SimPortRegistration.h"

namespace kivrel::sim::cli {

namespace {

bool ParseDouble(const std::string& text, double min, double max, double& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty() && std::isfinite(value) &&
           value >= min && value <= max;
}

}  // namespace

bool ParseSimCommandLine(const std::vector<std::string>& args, SimCommandLine& line, std::string& error) {
    line = SimCommandLine{};
    bool kindGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            line.help = true;
            return true;
        }
        if (arg == "base" || arg == "rover") {
            if (kindGiven) {
                error = "give the device once: base or rover";
                return false;
            }
            line.kind = arg == "base" ? sim::devices::SimKind::Base : sim::devices::SimKind::Rover;
            kindGiven = true;
            continue;
        }
        if (arg == "--silent") {
            line.options.faults.silent = true;
            continue;
        }
        if (arg == "--still") {
            line.options.animated = false;
            continue;
        }
        std::string value;
        if (!TakeSimSwitchValue(args, i, value, error)) return false;
        long long number = 0;
        double fraction = 0.0;
        bool ok = true;
        if (arg == "--com") {
            ok = ParseSimInteger(value, 1, sim::serve::SimPortRegistration::kLastCom, number);
            line.options.comNumber = static_cast<int>(number);
        } else if (arg == "--vid") {
            line.options.vid = value;
        } else if (arg == "--pid") {
            line.options.pid = value;
        } else if (arg == "--description") {
            line.options.description = value;
        } else if (arg == "--seed") {
            ok = ParseSimInteger(value, 1, 0xFFFFFFFFL, number);
            line.options.seed = static_cast<uint32_t>(number);
        } else if (arg == "--errors" || arg == "--slave-errors") {
            ok = ParseSimInteger(value, 0, 255, number);
            (arg == "--errors" ? line.errors : line.slaveErrors) = static_cast<uint8_t>(number);
        } else if (arg == "--unplug-after") {
            ok = ParseDouble(value, 0.0, 86400.0, fraction);
            line.options.faults.unplugAfter = std::chrono::milliseconds(std::lround(fraction * 1000.0));
        } else if (arg == "--bad-crc" || arg == "--wrong-page" || arg == "--fail-commands" ||
                   arg == "--noise") {
            ok = ParseDouble(value, 0.0, 1.0, fraction);
            sim::devices::SimFaultOptions& faults = line.options.faults;
            double& target = arg == "--bad-crc"      ? faults.badCrcFraction
                             : arg == "--wrong-page" ? faults.wrongPageFraction
                             : arg == "--noise"      ? faults.noiseFraction
                                                     : faults.commandFailureFraction;
            target = fraction;
        } else {
            error = "unknown switch '" + arg + "'";
            return false;
        }
        if (!ok) {
            error = "bad value '" + value + "' for " + arg;
            return false;
        }
    }
    if (!kindGiven) {
        error = "say which device to simulate: base or rover";
        return false;
    }
    if (line.slaveErrors && line.kind != sim::devices::SimKind::Base) {
        error = "--slave-errors is for the remote controller (base) only";
        return false;
    }
    return true;
}

std::string SimHelpText() {
    return "Usage: kivrel-sim base|rover [--com N] [switches]\n"
           "\n"
           "Simulates the remote controller (base) or the rover on a pseudo-terminal and registers it\n"
           "in the port map that the programs read (KIVREL_PORT_MAP, else\n"
           "$XDG_CONFIG_HOME/kivrel/ports.ini) as [COMn]. Prints the device path; Ctrl+C ends it and\n"
           "removes the entry.\n"
           "\n"
           "The remote controller also registers its slave MCU's port (USB ids 10C4:EA60, the next\n"
           "free number). Each MCU enters its STM32 bootloader when it receives the sync byte 0x7F\n"
           "outside a frame (master and rover chip 0x410 with 128 KB flash, slave 0x412 with 32 KB)\n"
           "and runs again after Go, reporting the version of a KVLFWVER block in the new image.\n"
           "\n"
           "  --com N              register as COM N (1-255); default the lowest free number from 20\n"
           "  --vid HEX --pid HEX  USB ids to register; base default 0403/6015, rover none\n"
           "  --description TEXT   the port's description\n"
           "  --seed N             seed for faults and motion (default random)\n"
           "  --still              status values do not move\n"
           "  --errors N           hardware error bits (base: master MCU), e.g. 0x03\n"
           "  --slave-errors N     base only: slave MCU error bits\n"
           "\n"
           "Faults (F is a fraction from 0 to 1 of the replies):\n"
           "  --silent             take requests in, never answer\n"
           "  --bad-crc F          replies with a broken CRC\n"
           "  --wrong-page F       replies that echo a wrong page\n"
           "  --fail-commands F    commands answered as failed (bit 7 set)\n"
           "  --noise F            replies preceded by random bytes\n"
           "  --unplug-after S     the device goes away after S seconds and kivrel-sim ends;\n"
           "                       SIGUSR1 unplugs it at once\n"
           "  --help               this text\n"
           "\n" +
           SimBootHelpText();
}

}  // namespace kivrel::sim::cli

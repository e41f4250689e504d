/*
 * Reads kivrel-sim's main command line for the base or rover simulator. After the generic parser
 * and Answer handle help, version and malformed input, exactly one operand must name the device.
 * The options then fill SimOptions, the fault fractions and the error bits, and the rule that ties
 * an option to the device kind is checked last. The result, or an exit code, is returned as a
 * variant.
 */
#include "sim/cli/SimCommandLine.h"

#include <chrono>
#include <cmath>
#include <utility>

#include "commandline/CommandLineAnswer.h"
#include "commandline/CommandLineParser.h"
#include "commandline/ProjectVersion.h"
#include "commandline/ValueReader.h"
#include "sim/serve/SimPortRegistration.h"

namespace kivrel::sim::cli {

namespace {

constexpr const char* kFaults = "Faults (F is a fraction from 0 to 1 of the replies):";

commandline::CommandSpec SimSpec() {
    return {
        .program = "kivrel-sim",
        .version = commandline::ProjectVersion(),
        .usages = {"base|rover [OPTION]...", "boot [OPTION]...", "gamepad [OPTION]... PROGRAM [ARGS]..."},
        .description =
            "Simulates the remote controller (base) or the rover on a pseudo-terminal and registers it\n"
            "in the port map that the programs read (KIVREL_PORT_MAP, else\n"
            "$XDG_CONFIG_HOME/kivrel/ports.ini) as [COMn]. Prints the device path; Ctrl+C ends it and\n"
            "removes the entry.\n"
            "\n"
            "The remote controller also registers its slave MCU's port (USB ids 10C4:EA60) on the\n"
            "highest free number. Each MCU enters its STM32 bootloader when it receives the sync\n"
            "byte 0x7F outside a frame (master and rover chip 0x410 with 128 KB flash, slave 0x412 with\n"
            "32 KB) and runs again after Go, reporting the version of a KVLFWVER block in the new image.",
        .options =
            {
                {"com", '\0', "N", "register as COM N (1-255); default the lowest free number from 20"},
                {"vid", '\0', "HEX", "USB vendor id to register; base default 0403, rover none"},
                {"pid", '\0', "HEX", "USB product id to register; base default 6015, rover none"},
                {"description", '\0', "TEXT", "the port's description"},
                {"seed", '\0', "N", "seed for faults and motion (default random)"},
                {"still", '\0', "", "status values do not move"},
                {"errors", '\0', "N", "hardware error bits (base: master MCU), e.g. 0x03"},
                {"slave-errors", '\0', "N", "base only: slave MCU error bits"},
                {"silent", '\0', "", "take requests in, never answer", false, kFaults},
                {"bad-crc", '\0', "F", "replies with a broken CRC", false, kFaults},
                {"wrong-page", '\0', "F", "replies that echo a wrong page", false, kFaults},
                {"fail-commands", '\0', "F", "commands answered as failed (bit 7 set)", false, kFaults},
                {"noise", '\0', "F", "replies preceded by random bytes", false, kFaults},
                {"unplug-after", '\0', "S",
                 "the device goes away after S seconds and kivrel-sim ends;\nSIGUSR1 unplugs it at once",
                 false, kFaults},
            },
        .epilogue =
            "'kivrel-sim boot --help' and 'kivrel-sim gamepad --help' describe the other two commands.",
    };
}

}  // namespace

std::variant<SimCommandLine, int> ReadSimCommandLine(const std::vector<std::string>& args, std::ostream& out,
                                                     std::ostream& err) {
    const commandline::CommandSpec spec = SimSpec();
    const commandline::ParsedCommandLine parsed = commandline::ParseCommandLine(spec, args);
    if (const std::optional<int> exit = commandline::Answer(spec, parsed, out, err)) return *exit;
    const auto refuse = [&](const std::string& message) {
        return commandline::UsageError(spec.program, message, err);
    };
    if (parsed.operands.empty()) return refuse("say which device to simulate: base or rover");
    // Exactly one operand is allowed, so "kivrel-sim base rover" is refused as giving the device
    // twice.
    if (parsed.operands.size() > 1) return refuse("give the device once: base or rover");
    const std::string& device = parsed.operands.front();
    if (device != "base" && device != "rover") return refuse("no device '" + device + "': say base or rover");

    SimCommandLine line;
    line.kind = device == "base" ? sim::devices::SimKind::Base : sim::devices::SimKind::Rover;
    commandline::ValueReader values(parsed);
    sim::devices::SimOptions& options = line.options;
    if (const auto com = values.Integer("com", 1, sim::serve::SimPortRegistration::kLastCom))
        options.comNumber = static_cast<int>(*com);
    // Empty ids mean the device's defaults; the port registration checks what is given.
    options.vid = parsed.Value("vid");
    options.pid = parsed.Value("pid");
    options.description = parsed.Value("description");
    // The lower bound of 1 puts seed 0 out of reach from the command line; without --seed the
    // field keeps its default.
    if (const auto seed = values.Integer("seed", 1, 0xFFFFFFFFLL))
        options.seed = static_cast<uint32_t>(*seed);
    options.animated = !parsed.Has("still");
    // Kept as optionals so that an absent option differs from explicit 0 bits.
    if (const auto errors = values.Integer("errors", 0, 255)) line.errors = static_cast<uint8_t>(*errors);
    if (const auto errors = values.Integer("slave-errors", 0, 255))
        line.slaveErrors = static_cast<uint8_t>(*errors);

    sim::devices::SimFaultOptions& faults = options.faults;
    faults.silent = parsed.Has("silent");
    // Pairs each option name with its target field, so all four fractions are read with the same
    // [0, 1] range.
    const std::pair<const char*, double*> fractions[] = {
        {"bad-crc", &faults.badCrcFraction},
        {"wrong-page", &faults.wrongPageFraction},
        {"fail-commands", &faults.commandFailureFraction},
        {"noise", &faults.noiseFraction},
    };
    for (const auto& [name, fraction] : fractions) {
        if (const auto value = values.Decimal(name, 0.0, 1.0)) *fraction = *value;
    }
    if (const auto seconds = values.Decimal("unplug-after", 0.0, 86400.0))
        faults.unplugAfter = std::chrono::milliseconds(std::lround(*seconds * 1000.0));
    if (!values.Error().empty()) return refuse(values.Error());
    // Only presence is tested, so even --slave-errors 0 is refused for the rover.
    if (line.slaveErrors && line.kind != sim::devices::SimKind::Base)
        return refuse("--slave-errors is for the remote controller (base) only");
    return line;
}

}  // namespace kivrel::sim::cli

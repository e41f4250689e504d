/*
 * The top level of kivrel-fw: parses the whole command line against the tool's own table, so help
 * and version are answered here. It then hands the words after the command name to pack, info or
 * flash, which read them again with their own tables and return the exit status.
 */
#include "commandline/CommandLineAnswer.h"
#include "commandline/CommandLineParser.h"
#include "commandline/ProjectVersion.h"
#include "upgrade/fw/FwCommands.h"

namespace kivrel::upgrade::fw {

namespace {

commandline::CommandSpec FwSpec() {
    return {
        .program = "kivrel-fw",
        .version = commandline::ProjectVersion(),
        .usages = {"COMMAND [OPTION]... [ARGS]..."},
        .description =
            "Makes, checks and flashes firmware files (*.bgsf master, *.bmcf slave, *.sgcf rover).\n"
            "\n"
            "Commands:\n"
            "  pack    make a firmware file from a raw binary or an Intel HEX file\n"
            "  info    show a firmware file's header and check its CRCs\n"
            "  flash   flash a firmware file through the MCU's serial bootloader",
        .epilogue = "'kivrel-fw COMMAND --help' shows the options of a command.",
        // The words after the command are its own, read by its own table.
        .operandsEndOptions = true,
    };
}

}  // namespace

int RunKivrelFw(const std::vector<std::string>& args, FwToolIo& io) {
    const commandline::CommandSpec spec = FwSpec();
    const commandline::ParsedCommandLine line = commandline::ParseCommandLine(spec, args);
    if (const std::optional<int> exit = commandline::Answer(spec, line, io.out, io.err)) return *exit;
    if (line.operands.empty())
        return commandline::UsageError(spec.program, "missing command: pack, info or flash", io.err);
    const std::string& command = line.operands.front();
    // For "flash --com 3 f.bgsf" command is flash and rest is {--com, 3, f.bgsf}; the options
    // reach rest as operands only because the spec ends option parsing at the first operand.
    const std::vector<std::string> rest(line.operands.begin() + 1, line.operands.end());
    if (command == "pack") return RunPackCommand(rest, io);
    if (command == "info") return RunInfoCommand(rest, io);
    if (command == "flash") return RunFlashCommand(rest, io);
    // Command names are matched exactly: anything else, such as "Info", is a usage error.
    return commandline::UsageError(spec.program, "unknown command '" + command + "': pack, info or flash",
                                   io.err);
}

}  // namespace kivrel::upgrade::fw

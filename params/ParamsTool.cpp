/*
 * Dispatches the kivrel-params command line to one of four command handlers. ParamsSpec describes
 * the top-level tool for the shared parser, and its operandsEndOptions flag leaves the command
 * name and every word after it as operands. RunKivrelParams takes the first operand as the command
 * (pull, push, diff or show) and hands the remaining words to that command, which reads them
 * against its own option table.
 */
#include "params/ParamsTool.h"

#include "commandline/CommandLineAnswer.h"
#include "commandline/CommandLineParser.h"
#include "commandline/ProjectVersion.h"
#include "params/ParamsCommandLine.h"

namespace kivrel::params {

namespace {

commandline::CommandSpec ParamsSpec() {
    return {
        .program = "kivrel-params",
        .version = commandline::ProjectVersion(),
        .usages = {"COMMAND [OPTION]... [ARGS]..."},
        .description =
            "Backs up, compares and restores the parameters of a remote controller (base, *.kvlm files)\n"
            "or a rover (rover, *.kvlr files), through the configurators' own link, without a window.\n"
            "\n"
            "Commands:\n"
            "  pull base|rover [-o FILE]     download the parameters into a parameter file\n"
            "  push base|rover FILE          upload the keys FILE holds, read back and compare\n"
            "  diff A B                      compare two parameter files or devices (base, rover)\n"
            "  show FILE|base|rover          every key with its value and its meaning",
        .epilogue = "'kivrel-params COMMAND --help' shows the options of a command.\n\n" + ExitStatusText(),
        // The words after the command are its own, read by its own table.
        .operandsEndOptions = true,
    };
}

}  // namespace

int RunKivrelParams(const std::vector<std::string>& args, ParamsToolIo& io) {
    const commandline::CommandSpec spec = ParamsSpec();
    const commandline::ParsedCommandLine line = commandline::ParseCommandLine(spec, args);
    // When Answer has already replied, for instance with the help text built from spec, it returns
    // the status to exit with; only an empty optional lets the dispatch go on.
    if (const std::optional<int> exit = commandline::Answer(spec, line, io.out, io.err)) return *exit;
    if (line.operands.empty())
        return commandline::UsageError(spec.program, "missing command: pull, push, diff or show", io.err);
    const std::string& command = line.operands.front();
    // Copies the operands after the command name, so 'push base f.kvlm' hands {"base", "f.kvlm"}
    // to RunPushCommand.
    const std::vector<std::string> rest(line.operands.begin() + 1, line.operands.end());
    if (command == "pull") return RunPullCommand(rest, io);
    if (command == "push") return RunPushCommand(rest, io);
    if (command == "diff") return RunDiffCommand(rest, io);
    if (command == "show") return RunShowCommand(rest, io);
    // Any other first word, a misspelt command included, is a usage error naming the four valid
    // ones.
    return commandline::UsageError(spec.program,
                                   "unknown command '" + command + "': pull, push, diff or show", io.err);
}

}  // namespace kivrel::params

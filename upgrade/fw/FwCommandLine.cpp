/*
 * The front end shared by the subcommands: parses a command's words by its table and lets the
 * common answer code print help, version or refusals. It then insists on the required options, and
 * it also turns --target into a firmware target.
 */
#include "upgrade/fw/FwCommandLine.h"

#include "commandline/CommandLineAnswer.h"
#include "commandline/CommandLineParser.h"
#include "commandline/ValueReader.h"

namespace kivrel::upgrade::fw {

std::variant<commandline::ParsedCommandLine, int> ReadFwCommandLine(const commandline::CommandSpec& spec,
                                                                    const std::vector<std::string>& args,
                                                                    const std::vector<std::string>& required,
                                                                    FwToolIo& io) {
    commandline::ParsedCommandLine line = commandline::ParseCommandLine(spec, args);
    if (const std::optional<int> exit = commandline::Answer(spec, line, io.out, io.err)) return *exit;
    // Checked in the given order, so only the first missing option is named.
    for (const std::string& option : required) {
        if (!line.Has(option))
            return commandline::UsageError(spec.program, "option '--" + option + "' is needed", io.err);
    }
    return line;
}

std::optional<upgrade::FirmwareTarget> ReadTargetOption(const commandline::ParsedCommandLine& line,
                                                        std::string& error) {
    const std::optional<upgrade::FirmwareTarget> target =
        upgrade::FirmwareTargetFromName(line.Value("target"));
    // error is written only on failure and left as it was when the name is known.
    if (!target)
        error = commandline::InvalidValue("target", line.Value("target"), "expected master, slave or rover");
    return target;
}

}  // namespace kivrel::upgrade::fw

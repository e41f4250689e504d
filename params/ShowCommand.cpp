/*
 * Implements 'show': it prints every key of a parameter file or of a downloaded device, as text
 * or, with --json, as a JSON array. SourceOf decides from the single operand whether it names a
 * file or a device. A device operand gets the device options checked for its kind, and a file
 * operand gets only the session options. LoadParams then reads the file or downloads from the
 * device, and ShowText or ShowJson formats the values.
 */
#include "commandline/CommandLineAnswer.h"
#include "commandline/ProjectVersion.h"
#include "params/ParamShow.h"
#include "params/ParamSource.h"
#include "params/ParamsCommandLine.h"
#include "params/ParamsExitCodes.h"
#include "params/ParamsTool.h"

namespace kivrel::params {

namespace {

commandline::CommandSpec ShowSpec() {
    return WithDeviceOptions(
        {
            .program = "kivrel-params show",
            .version = commandline::ProjectVersion(),
            .usages = {"[--json] [--com=N] FILE|base|rover"},
            .description =
                "Shows every key of a parameter file, or of a device (base: the remote controller, or "
                "rover)\n"
                "downloaded as its configurator does, with its value and what it means: the entry of a "
                "list,\n"
                "yes or no, the number with its unit, the address. ./base names a file called base.",
            .options =
                {
                    {"json", '\0', "",
                     "print a JSON array, one object per key: key, channel, name, value (an address as a\n"
                     "dotted quad), and item (the text of a list entry, yes or no) or unit"},
                },
            .minOperands = 1,
            .maxOperands = 1,
        },
        false);
}

}  // namespace

int RunShowCommand(const std::vector<std::string>& args, ParamsToolIo& io) {
    const commandline::CommandSpec spec = ShowSpec();
    const auto read = ReadParamsCommandLine(spec, args, io);
    if (const int* exit = std::get_if<int>(&read)) return *exit;
    const commandline::ParsedCommandLine& line = std::get<commandline::ParsedCommandLine>(read);
    const ParamSource source = SourceOf(line.operands.front());
    std::string error;
    // A device source has its options checked for that device kind; a file source still passes
    // through ReadSessionOptions. Either check can fail, leaving its message in error.
    const std::optional<SessionOptions> options = source.device
                                                      ? ReadDeviceOptions(line, *source.device, io, error)
                                                      : ReadSessionOptions(line, io, error);
    if (!options) return commandline::UsageError(spec.program, error, io.err);

    ParamValues values;
    // KindOfSource supplies the parameter kind that LoadParams expects; any status other than
    // kExitDone, from an unreadable file or a failed download, is passed on.
    if (const int status = LoadParams(source, KindOfSource(source), *options, spec.program, io.err, values);
        status != kExitDone) {
        return status;
    }
    // The chosen format is written whole and flushed before returning, as the other commands do.
    io.out << (line.Has("json") ? ShowJson(values) : ShowText(values)) << std::flush;
    return kExitDone;
}

}  // namespace kivrel::params

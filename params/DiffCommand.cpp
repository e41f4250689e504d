/*
 * Runs the diff subcommand. It parses two operands, each a parameter file or a device word,
 * refuses two known kinds that differ, and gives each device operand a port from --com. It then
 * loads both sides and prints their differences as text or JSON. The exit status is kExitDone for
 * equal sets, kExitDifferent when a key differs, or the status of the first step that fails.
 */
#include <algorithm>

#include "commandline/CommandLineAnswer.h"
#include "commandline/ProjectVersion.h"
#include "params/ParamDiff.h"
#include "params/ParamSource.h"
#include "params/ParamsCommandLine.h"
#include "params/ParamsExitCodes.h"
#include "params/ParamsTool.h"

namespace kivrel::params {

namespace {

commandline::CommandSpec DiffSpec() {
    return WithDeviceOptions(
        {
            .program = "kivrel-params diff",
            .version = commandline::ProjectVersion(),
            .usages = {"[--json] [--com=N]... A B"},
            .description =
                "Compares the parameters of A and B, each a parameter file or a device: base (the remote\n"
                "controller) or rover, downloaded as its configurator does (./base for a file named base).\n"
                "Prints one line per differing key, \"key: A's value -> B's value\", in file order, which\n"
                "groups the keys of each output channel; addresses as dotted quads; (absent) for a key a\n"
                "file lacks. Prints nothing when they are equal.",
            .options =
                {
                    {"json", '\0', "",
                     "print a JSON array, one object per differing key (key, channel, old, new)"},
                },
            .minOperands = 2,
            .maxOperands = 2,
        },
        true);
}

}  // namespace

int RunDiffCommand(const std::vector<std::string>& args, ParamsToolIo& io) {
    const commandline::CommandSpec spec = DiffSpec();
    const auto read = ReadParamsCommandLine(spec, args, io);
    if (const int* exit = std::get_if<int>(&read)) return *exit;
    const commandline::ParsedCommandLine& line = std::get<commandline::ParsedCommandLine>(read);
    // A kind is known for a device word, or for a file whose extension tells it; the clash check
    // below needs both kinds known.
    const ParamSource sources[2] = {SourceOf(line.operands[0]), SourceOf(line.operands[1])};
    const std::optional<DeviceKind> kinds[2] = {KindOfSource(sources[0]), KindOfSource(sources[1])};
    if (kinds[0] && kinds[1] && *kinds[0] != *kinds[1]) {
        return commandline::UsageError(spec.program,
                                       line.operands[0] + " holds a " + DeviceKindName(*kinds[0]) +
                                           "'s parameters, " + line.operands[1] + " a " +
                                           DeviceKindName(*kinds[1]) + "'s",
                                       io.err);
    }
    std::string error;
    std::optional<SessionOptions> options = ReadSessionOptions(line, io, error);
    // Com numbers are read only when the session options were read; either failure leaves its
    // message in error and com empty, which ends in a usage error.
    const std::optional<std::vector<int>> com = options ? ReadComNumbers(line, error) : std::nullopt;
    if (!com) return commandline::UsageError(spec.program, error, io.err);
    // The port of each device operand: the nth --com for the nth, or the one for all.
    int ports[2] = {0, 0};
    size_t device = 0;
    for (int side = 0; side < 2; ++side) {
        if (!sources[side].device) continue;
        // With one --com every device operand uses it; with several, the nth device operand takes
        // the nth value. Example: "base rover --com=3 --com=5" gives ports 3 and 5. Without --com
        // the ports stay 0.
        if (!com->empty())
            ports[side] = com->size() == 1 ? com->front() : com->at(std::min(device, com->size() - 1));
        ++device;
        // Keeps only the first port problem found.
        if (error.empty()) error = PortProblem(*sources[side].device, ports[side]);
    }
    // Example: a file and a device given with two --com values are refused, because device counts
    // just one.
    if (com->size() > 1 && com->size() != device)
        error = "--com is given once for each device operand, or once for all";
    if (!error.empty()) return commandline::UsageError(spec.program, error, io.err);

    ParamValues values[2];
    for (int side = 0; side < 2; ++side) {
        // Each side loads with its own port; a file side carries 0.
        options->comNumber = ports[side];
        // A file whose extension does not tell is read as the other side's kind.
        std::optional<DeviceKind> kind = kinds[side] ? kinds[side] : kinds[1 - side];
        // When neither operand's kind is known, the second side takes the kind that loading the
        // first one found.
        if (!kind && side == 1) kind = values[0].kind;
        if (const int status = LoadParams(sources[side], kind, *options, spec.program, io.err, values[side]);
            status != kExitDone) {
            return status;
        }
    }
    const std::vector<ParamDifference> differences = Differences(values[0], values[1]);
    // Keys and values are named by the first side's kind, because the second side was loaded as
    // that kind wherever its own was unknown.
    io.out << (line.Has("json") ? DiffJson(values[0].kind, differences)
                                : DiffText(values[0].kind, differences))
           << std::flush;
    return differences.empty() ? kExitDone : kExitDifferent;
}

}  // namespace kivrel::params

/*
 * Implements 'pull': it reads the device operand and options, downloads the device's parameters
 * and writes them as parameter-file bytes to standard output or to the file named by --output.
 * PullSpec builds the command table, and WithDeviceOptions adds the shared device options.
 * ReadParamsCommandLine returns either an exit status or the parsed line. The output name is
 * checked before any device is contacted, so a bad name never costs a port session.
 */
#include "commandline/CommandLineAnswer.h"
#include "commandline/ProjectVersion.h"
#include "params/ParamFileBytes.h"
#include "params/ParamFileReading.h"
#include "params/ParamSource.h"
#include "params/ParamsCommandLine.h"
#include "params/ParamsExitCodes.h"
#include "params/ParamsTool.h"
#include "platform/os/WholeFile.h"

namespace kivrel::params {

namespace {

commandline::CommandSpec PullSpec() {
    return WithDeviceOptions(
        {
            .program = "kivrel-params pull",
            .version = commandline::ProjectVersion(),
            .usages = {"base|rover [--com=N] [-o FILE]"},
            .description =
                "Downloads the parameters of the remote controller (base) or the rover as its configurator\n"
                "does when it connects, and writes them as a parameter file (*.kvlm, *.kvlr): the same file\n"
                "that the configurator's backup before a firmware upgrade writes for the same device.",
            .options =
                {
                    {"output", 'o', "FILE",
                     "write the parameter file FILE (replaced whole) instead of standard output"},
                },
            .minOperands = 1,
            .maxOperands = 1,
        },
        false);
}

// A file named for the other device's parameters would open in the other configurator.
std::string OutputProblem(DeviceKind kind, const std::filesystem::path& output) {
    // An empty --output value is refused here, as a usage error, instead of failing later at the
    // write.
    if (output.empty()) return "option '--output' needs a file name";
    const std::optional<DeviceKind> named = KindOfExtension(output);
    // A name whose extension matches no kind, such as backup.txt or a name with no extension, is
    // accepted; only a known extension of the other kind is a problem, e.g. a rover's parameters
    // written to x.kvlm.
    if (!named || *named == kind) return "";
    return "a " + std::string(DeviceKindName(kind)) + "'s parameters go into a *." +
           ParamFileExtension(kind) + " file, not " + output.string();
}

}  // namespace

int RunPullCommand(const std::vector<std::string>& args, ParamsToolIo& io) {
    const commandline::CommandSpec spec = PullSpec();
    const auto read = ReadParamsCommandLine(spec, args, io);
    if (const int* exit = std::get_if<int>(&read)) return *exit;
    const commandline::ParsedCommandLine& line = std::get<commandline::ParsedCommandLine>(read);
    std::string error;
    const std::optional<DeviceOperand> device = ReadDeviceOperand(line, io, error);
    const std::filesystem::path output = line.Value("output");
    // The output check needs the device kind, so it runs only when the operand was read; otherwise
    // error already holds ReadDeviceOperand's message.
    if (device && line.Has("output")) error = OutputProblem(device->kind, output);
    if (!device || !error.empty()) return commandline::UsageError(spec.program, error, io.err);

    ParamValues values;
    // The source names the device itself, so LoadParams downloads instead of reading a file; any
    // status other than kExitDone is returned unchanged.
    if (const int status =
            LoadParams({device->kind, {}}, device->kind, device->options, spec.program, io.err, values);
        status != kExitDone) {
        return status;
    }
    const std::string bytes = ParamFileBytes(values);
    if (!line.Has("output")) {
        // Without --output the bytes go to standard output, flushed before the status is returned.
        io.out << bytes << std::flush;
        return kExitDone;
    }
    // A failed replacement is reported on stderr and ends with kExitBadFile (3).
    if (!platform::os::ReplaceWholeFile(output, bytes)) {
        io.err << spec.program << ": " << output.string() << " cannot be written\n";
        return kExitBadFile;
    }
    return kExitDone;
}

}  // namespace kivrel::params

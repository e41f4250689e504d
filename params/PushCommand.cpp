/*
 * Implements 'push': it validates a parameter file, downloads the device's current values,
 * overlays the file's keys on them, uploads the merged set and reads it back to confirm. The file
 * is read and checked against the window's limits before a DeviceSession exists, so a bad file
 * never opens the port. A single DeviceSession carries the download, the upload and the reload, in
 * that order. Any step that does not end Done is reported through SessionEndText, and
 * SessionExitCode turns it into the exit status. The changes printed are the differences between
 * the held values and the merged ones.
 */
#include "commandline/CommandLineAnswer.h"
#include "commandline/ProjectVersion.h"
#include "params/DeviceSession.h"
#include "params/ParamDiff.h"
#include "params/ParamFileReading.h"
#include "params/ParamsCommandLine.h"
#include "params/ParamsExitCodes.h"
#include "params/ParamsTool.h"
#include "params/UploadCheck.h"

namespace kivrel::params {

namespace {

commandline::CommandSpec PushSpec() {
    return WithDeviceOptions(
        {
            .program = "kivrel-params push",
            .version = commandline::ProjectVersion(),
            .usages = {"base|rover [--com=N] [--dry-run] FILE"},
            .description =
                "Uploads the parameter file FILE to the remote controller (base) or the rover through its\n"
                "configurator's link, then downloads again and compares: every key must read back as sent.\n"
                "Only the keys FILE holds change: the device's parameters are downloaded first, FILE's keys\n"
                "put over them, and the whole set uploaded, as the window uploads. A FILE holding a value\n"
                "that the window would refuse or change (outside its range, or no item of a list) is "
                "refused\n"
                "before anything is sent. Prints the changes made, one line per key as diff does.",
            .options =
                {
                    {"dry-run", 'n', "", "print the changes the push would make, and upload nothing"},
                },
            .minOperands = 2,
            .maxOperands = 2,
        },
        false);
}

// Each value the window would not upload as it stands, as a line; true when there was one.
bool ReportRefused(const std::vector<std::string>& refused, const std::string& head, std::ostream& err) {
    // head names the program and what holds the value, so a line reads like 'kivrel-params push:
    // f.kvlm: KEY=9: allowed 0 to 3'.
    for (const std::string& value : refused) err << head << value << "\n";
    return !refused.empty();
}

}  // namespace

int RunPushCommand(const std::vector<std::string>& args, ParamsToolIo& io) {
    const commandline::CommandSpec spec = PushSpec();
    const auto read = ReadParamsCommandLine(spec, args, io);
    if (const int* exit = std::get_if<int>(&read)) return *exit;
    const commandline::ParsedCommandLine& line = std::get<commandline::ParsedCommandLine>(read);
    std::string error;
    const std::optional<DeviceOperand> device = ReadDeviceOperand(line, io, error);
    if (!device) return commandline::UsageError(spec.program, error, io.err);
    const DeviceKind kind = device->kind;
    // minOperands and maxOperands are both 2, so the first operand is the device and the last is
    // FILE.
    const std::string& file = line.operands.back();
    const std::string head = spec.program + ": ";

    // Everything about the file is settled before the port opens.
    const ParamFileRead fileRead = ReadParamValues(file, kind);
    // Problems are printed even when values were read; only a missing value set stops the push,
    // with kExitBadFile.
    for (const std::string& problem : fileRead.problems) io.err << head << problem << "\n";
    if (!fileRead.values) return kExitBadFile;
    if (ReportRefused(ValuesTheWindowRefuses(*fileRead.values), head + file + ": ", io.err)) {
        io.err << head << file << " refused: nothing was sent\n";
        return kExitBadFile;
    }

    DeviceSession session(kind, device->options);
    // Shared by the three session steps: prints the cause of the end and returns the exit status
    // SessionExitCode gives it.
    const auto failed = [&](SessionEnd end) {
        io.err << head << SessionEndText(end, kind, device->options) << "\n";
        return SessionExitCode(end);
    };
    ParamValues held;
    if (const SessionEnd end = session.Download(held); end != SessionEnd::Done) return failed(end);
    // Overlay puts the file's keys over the downloaded values; keys the file lacks keep what the
    // device holds.
    const ParamValues merged = Overlay(held, *fileRead.values);
    // Keys the file leaves out keep the device's values, which must pass the window too.
    if (ReportRefused(ValuesTheWindowRefuses(merged), head + "the device holds ", io.err)) {
        io.err << head << "give these keys values in " << file << ": nothing was sent\n";
        return kExitBadFile;
    }
    const std::vector<ParamDifference> changes = Differences(held, merged);
    // With --dry-run, or when the merge changes nothing, the changes are printed and the upload,
    // reload and read-back check are all skipped.
    if (line.Has("dry-run") || changes.empty()) {
        io.out << DiffText(kind, changes) << std::flush;
        return kExitDone;
    }
    // The whole merged set is uploaded, not just the changed keys, as the window uploads.
    if (const SessionEnd end = session.Upload(merged); end != SessionEnd::Done) return failed(end);
    ParamValues readBack;
    // Reload downloads again through the same session, so the values the device actually stored
    // can be compared with those sent.
    if (const SessionEnd end = session.Reload(readBack); end != SessionEnd::Done) return failed(end);
    // Any key the device did not keep as sent gives kExitReadBack (6), with the differing keys
    // listed on stderr.
    const std::vector<ParamDifference> differing = Differences(merged, readBack);
    if (!differing.empty()) {
        io.err << head << "read back from the " << DeviceKindName(kind) << " differs from what was sent:\n"
               << DiffText(kind, differing);
        return kExitReadBack;
    }
    // The changes printed on success are those computed before the upload, the same lines a dry
    // run shows.
    io.out << DiffText(kind, changes) << std::flush;
    return kExitDone;
}

}  // namespace kivrel::params

/*
 * Turns a command operand into a ParamSource and loads its values. A device word leads to a
 * download through DeviceSession, and any other operand to ReadParamValues on the file. Both paths
 * write their problems to err prefixed with the program name and return an exit status.
 */
#include "params/ParamSource.h"

#include "params/DeviceSession.h"
#include "params/ParamFileReading.h"
#include "params/ParamsExitCodes.h"

namespace kivrel::params {

ParamSource SourceOf(const std::string& operand) {
    // A device word wins, so a file named like a device must be given with a path such as
    // "./base".
    if (const std::optional<DeviceKind> kind = DeviceKindFromWord(operand)) return {kind, {}};
    return {std::nullopt, operand};
}

std::optional<DeviceKind> KindOfSource(const ParamSource& source) {
    // For a file whose extension names no kind this is nothing.
    return source.device ? source.device : KindOfExtension(source.file);
}

int LoadParams(const ParamSource& source, std::optional<DeviceKind> kind, const SessionOptions& options,
               const std::string& program, std::ostream& err, ParamValues& values) {
    if (source.device) {
        DeviceSession session(*source.device, options);
        const SessionEnd end = session.Download(values);
        // Only an ending other than Done is written, but the status comes from SessionExitCode
        // either way.
        if (end != SessionEnd::Done)
            err << program << ": " << SessionEndText(end, *source.device, options) << "\n";
        return SessionExitCode(end);
    }
    ParamFileRead read = ReadParamValues(source.file, kind);
    for (const std::string& problem : read.problems) err << program << ": " << problem << "\n";
    // Every problem is printed first; on failure values is left untouched.
    if (!read.values) return kExitBadFile;
    values = std::move(*read.values);
    return kExitDone;
}

}  // namespace kivrel::params

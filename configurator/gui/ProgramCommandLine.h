#pragma once
#include <filesystem>
#include <string>
#include <variant>

namespace kivrel::configurator::gui {

// The command line of both programs, read before the application object, any window or any file:
// --help and --version print and end, an unknown option is refused, --lang chooses the windows'
// language, and an optional parameter file (a double-click on *.kvlm or *.kvlr) is opened once the
// window is up.
struct ProgramStart {
    std::filesystem::path m_paramFile;  // as given, byte for byte; empty when none was given
    std::string m_strLanguage;          // "zh" or "en" from --lang; empty for the desktop's
};
struct ProgramExit {
    int m_nExitCode = 0;
};

/// The start to make, or the exit code when the command line was answered or refused. Prints the
/// help or version to stdout, a refusal to stderr. fileKind: "*.kvlm" or "*.kvlr".
std::variant<ProgramStart, ProgramExit> ReadProgramCommandLine(int argc, char** argv,
                                                               const std::string& programName,
                                                               const std::string& fileKind);

}  // namespace kivrel::configurator::gui

/*
 * Turns the parser's outcome into output and an exit code. Help or version goes to out and returns
 * 0, a user's or a declaration's fault goes to err, and a run returns nothing so the caller goes
 * on. UsageError keeps a program's own later checks worded like the parser's.
 */
#include "commandline/CommandLineAnswer.h"

#include "commandline/HelpText.h"

namespace kivrel::commandline {

std::optional<int> Answer(const CommandSpec& spec, const ParsedCommandLine& line, std::ostream& out,
                          std::ostream& err) {
    switch (line.outcome) {
        case Outcome::Run:
            return std::nullopt;
        case Outcome::Help:
            out << HelpText(spec);
            return 0;
        case Outcome::Version:
            // A subcommand ("kivrel-fw pack") answers with the version of its tool.
            out << spec.program.substr(0, spec.program.find(' ')) << " " << spec.version << "\n";
            return 0;
        case Outcome::UsageError:
            return UsageError(spec.program, line.error, err);
        case Outcome::BadTable:
            err << spec.program << ": bad option table: " << line.error << "\n";
            return kExitBadTable;
    }
    return kExitBadTable;
}

int UsageError(std::string_view program, std::string_view message, std::ostream& err) {
    err << program << ": " << message << "\nTry '" << program << " --help' for more information.\n";
    return kExitUsage;
}

}  // namespace kivrel::commandline

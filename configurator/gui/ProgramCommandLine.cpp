/*
 * Builds one command-line spec from the program's name and file kind and parses the words after
 * the program name. The shared answerer then handles help, version and refusals before --lang is
 * checked. The result is either a start with at most one operand or an exit code.
 */
#include "configurator/gui/ProgramCommandLine.h"

#include <iostream>
#include <vector>

#include "commandline/CommandLineAnswer.h"
#include "commandline/CommandLineParser.h"
#include "commandline/ProjectVersion.h"

namespace kivrel::configurator::gui {

std::variant<ProgramStart, ProgramExit> ReadProgramCommandLine(int argc, char** argv,
                                                               const std::string& programName,
                                                               const std::string& fileKind) {
    const commandline::CommandSpec spec{
        .program = programName,
        .version = commandline::ProjectVersion(),
        .usages = {"[OPTION]... [FILE]"},
        .description = "Opens FILE, a parameter file (" + fileKind + "), once the window is up.\n" +
                       programName + " keeps Setting.ini in the folder that is current at start.",
        .options = {{"lang", '\0', "LANG",
                     "the windows' language, zh (Chinese) or en (English);\n"
                     "without it the desktop's: LANGUAGE, LC_ALL, LC_MESSAGES,\n"
                     "LANG (the C locale gives Chinese)"}},
        .maxOperands = 1,
    };
    // The words stay bytes: a file name need not be valid UTF-8, and a decoded name would name
    // another file. None of them reaches Qt, which would act on switches of its own.
    const commandline::ParsedCommandLine line =
        commandline::ParseCommandLine(spec, std::vector<std::string>(argv + 1, argv + argc));
    // A value here means the line was answered (help or version) or refused, and the program ends
    // with that code.
    if (const std::optional<int> exit = commandline::Answer(spec, line, std::cout, std::cerr))
        return ProgramExit{*exit};
    const std::string language = line.Value("lang");
    // Has separates an absent --lang, which leaves language empty for the desktop's choice, from a
    // given one, which must be zh or en; --lang=de, for example, ends with a usage error.
    if (line.Has("lang") && language != "zh" && language != "en") {
        return ProgramExit{commandline::UsageError(
            spec.program, "--lang takes zh or en, not '" + language + "'", std::cerr)};
    }
    // With maxOperands at 1, operands holds at most one word, and front() becomes the parameter
    // file byte for byte.
    return ProgramStart{
        line.operands.empty() ? std::filesystem::path() : std::filesystem::path(line.operands.front()),
        language};
}

}  // namespace kivrel::configurator::gui

#include "configurator/gui/ProgramCommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <string_view>

namespace {

// The positional argument as it was given: a file name need not be valid UTF-8, and the text the
// parser holds would then name another file. Found by the parser's rule: before "--", what starts
// with '-' (other than "-" alone) is an option.
std::filesystem::path RawPositionalArgument(int argc, char** argv) {
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (optionsEnded || argument.size() < 2 || argument.front() != '-') {
            return argument;
        }
    }
    return {};
}

}  // namespace

namespace kivrel::configurator::gui {

std::variant<ProgramStart, ProgramExit> ReadProgramCommandLine(int argc, char** argv,
                                                               const QString& programName,
                                                               const QString& fileKind) {
    // No application object yet: a QApplication would already need a display and create the
    // runtime folder, and --help must do neither.
    QCoreApplication::setApplicationName(programName);
    QCoreApplication::setApplicationVersion(QStringLiteral(KIVREL_VERSION));
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("%1 keeps Setting.ini in the folder that is current at start.").arg(programName));
    // Not addHelpOption: its --help-all lists Qt's own switches, which these programs do not take.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Displays help on commandline options."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(
        QStringLiteral("file"),
        QStringLiteral("A parameter file (%1) to open once the window is up.").arg(fileKind),
        QStringLiteral("[file]"));
    // Qt's own switches (-platform, -style, ...) are not passed through: only the options above exist
    // (the application object is given the program's name alone).
    if (!parser.parse(arguments) || parser.positionalArguments().size() > 1) {
        const QString error = parser.positionalArguments().size() > 1 ? QStringLiteral("Too many arguments.")
                                                                      : parser.errorText();
        std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", qPrintable(programName), qPrintable(error),
                     qPrintable(programName));
        return ProgramExit{2};
    }
    if (parser.isSet(help)) {
        // Without an application object the usage line cannot know the program's name.
        QString text = parser.helpText();
        text.replace(QStringLiteral("<executable_name>"), programName);
        std::fputs(qPrintable(text), stdout);
        return ProgramExit{0};
    }
    if (parser.isSet(version)) {
        std::printf("%s %s\n", qPrintable(programName), KIVREL_VERSION);
        return ProgramExit{0};
    }
    return ProgramStart{parser.positionalArguments().isEmpty() ? std::filesystem::path()
                                                               : RawPositionalArgument(argc, argv)};
}

}  // namespace kivrel::configurator::gui

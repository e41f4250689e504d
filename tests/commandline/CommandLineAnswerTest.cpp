// What a tool prints and returns for a command line that ends it: help, version, usage errors.
#include <gtest/gtest.h>

#include <sstream>

#include "commandline/CommandLineAnswer.h"
#include "commandline/CommandLineParser.h"

namespace kivrel::commandline {
namespace {

// Holds what Answer returned and what it wrote to each stream. An empty exit means the command
// line runs the tool instead of ending it.
struct Printed {
    std::optional<int> exit;
    std::string out;
    std::string err;
};

// Parses first and then hands the result to Answer, the same two steps a tool takes. Both streams
// are captured in memory.
Printed AnswerFor(const CommandSpec& spec, const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    const std::optional<int> exit = Answer(spec, ParseCommandLine(spec, args), out, err);
    return {exit, out.str(), err.str()};
}

// A table shaped like a simulator's. It has two usage lines, an option with a short letter, a
// flag, an option with no help text, and two options under a section heading, one of them with a
// two-line help.
CommandSpec SimLikeSpec() {
    return {.program = "sim",
            .version = "1.2",
            .usages = {"base|rover [OPTION]...", "boot [OPTION]..."},
            .description = "Simulates a device on a pseudo-terminal.",
            .options =
                {
                    {"com", 'c', "N", "register as COM N (1-255)"},
                    {"still", '\0', "", "status values do not move"},
                    {"description", '\0', "TEXT", ""},
                    {"bad-crc", '\0', "F", "replies with a broken CRC", false, "Faults (F from 0 to 1):"},
                    {"unplug-after-seconds", '\0', "SECONDS",
                     "the device goes away after SECONDS\nSIGUSR1 unplugs it at once", false,
                     "Faults (F from 0 to 1):"},
                },
            .epilogue = "Ctrl+C ends it.\n"};
}

// Help goes to stdout with exit 0 even when it follows an operand. The built-in help and version
// lines come after the table's sections, and a heading opens its own block. An option too wide for
// the column, here --unplug-after-seconds, puts its help on the next line, and every line of a
// multi-line help is indented to the same column.
TEST(CommandLineAnswerTest, HelpListsEveryOptionFromTheTable) {
    const Printed help = AnswerFor(SimLikeSpec(), {"base", "--help"});
    EXPECT_EQ(help.exit, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.out,
              "Usage: sim base|rover [OPTION]...\n"
              "  or:  sim boot [OPTION]...\n"
              "\n"
              "Simulates a device on a pseudo-terminal.\n"
              "\n"
              "Options:\n"
              "  -c, --com=N                 register as COM N (1-255)\n"
              "      --still                 status values do not move\n"
              "      --description=TEXT\n"
              "\n"
              "Faults (F from 0 to 1):\n"
              "      --bad-crc=F             replies with a broken CRC\n"
              "      --unplug-after-seconds=SECONDS\n"
              "                              the device goes away after SECONDS\n"
              "                              SIGUSR1 unplugs it at once\n"
              "\n"
              "  -h, --help                  show this help and exit\n"
              "      --version               show the version and exit\n"
              "\n"
              "Ctrl+C ends it.\n");
}

// With only the built-in options, the help column sits two spaces past the widest entry. "
// --version" is 15 wide, so help text starts at column 17.
TEST(CommandLineAnswerTest, HelpColumnFollowsTheWidestOption) {
    const CommandSpec spec{.program = "ports", .version = "1"};
    EXPECT_EQ(AnswerFor(spec, {"-h"}).out,
              "Usage: ports\n"
              "\n"
              "Options:\n"
              "  -h, --help     show this help and exit\n"
              "      --version  show the version and exit\n");
}

// A subcommand's --version prints only the first word of its program name, while its usage errors
// use the whole name. A table that redeclares a built-in option exits 70 even for --help. A
// command line that does not end the tool returns no exit code and prints nothing.
TEST(CommandLineAnswerTest, EndingAnswers) {
    CommandSpec sub = SimLikeSpec();
    sub.program = "sim boot";
    CommandSpec faulty = SimLikeSpec();
    faulty.options.push_back({"version", '\0', "M.N", "image version"});
    struct Case {
        const CommandSpec& spec;
        std::vector<std::string> args;
        Printed expected;
    };
    const CommandSpec spec = SimLikeSpec();
    const std::vector<Case> cases{
        {spec, {"--version"}, {0, "sim 1.2\n", ""}},
        {sub, {"--version"}, {0, "sim 1.2\n", ""}},
        {spec,
         {"--com"},
         {2, "", "sim: option '--com' requires an argument\nTry 'sim --help' for more information.\n"}},
        {sub,
         {"--stil=1"},
         {2, "",
          "sim boot: option '--still' doesn't allow an argument\nTry 'sim boot --help' for more "
          "information.\n"}},
        {faulty, {"--help"}, {70, "", "sim: bad option table: option '--version' declared twice\n"}},
        {spec, {"--com", "3", "base"}, {std::nullopt, "", ""}},
    };
    for (const Case& c : cases) {
        const Printed printed = AnswerFor(c.spec, c.args);
        // Names the row's first word so a failure can be traced to its row. Every row has at least
        // one word.
        EXPECT_EQ(printed.exit, c.expected.exit) << c.args.front();
        EXPECT_EQ(printed.out, c.expected.out);
        EXPECT_EQ(printed.err, c.expected.err);
    }
}

TEST(CommandLineAnswerTest, ToolsOwnChecksReadLikeTheParsers) {
    std::ostringstream err;
    // Exit 2 and the "Try" line match the parser's own usage errors, so checks a tool makes after
    // parsing read the same to the user.
    EXPECT_EQ(UsageError("sim gamepad", "--replug-at needs --unplug-at", err), 2);
    EXPECT_EQ(err.str(),
              "sim gamepad: --replug-at needs --unplug-at\nTry 'sim gamepad --help' for more information.\n");
}

}  // namespace
}  // namespace kivrel::commandline

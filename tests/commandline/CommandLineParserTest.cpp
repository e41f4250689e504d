// The one command-line parser, word lists in and what it made of them out, one table per shape of
// command.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "commandline/CommandLineParser.h"

namespace kivrel::commandline {
namespace {

// Built to exercise prefix matching. still, silent and seed share "s"; log is a prefix of log-all;
// verbose shares "v" with the built-in version. Only log is marked repeatable, by its fifth field.
CommandSpec ToolSpec() {
    return {.program = "tool",
            .version = "9.8",
            .usages = {"[OPTION]... [FILE]..."},
            .options = {
                {"com", 'c', "N", "register as COM N"},
                {"still", 's', "", "values do not move"},
                {"silent", '\0', "", "never answer"},
                {"seed", '\0', "N", "seed for faults"},
                {"log", 'l', "FILE", "log to FILE", true},
                {"log-all", '\0', "", "log everything"},
                {"verbose", 'v', "", "say more"},
            }};
}

struct Case {
    std::vector<std::string> args;
    std::string expected;  // "--name=value --flag | operands", or help, version, error: MESSAGE
};

// What the parser made of a command line, in one line a table row can hold.
std::string Render(const CommandSpec& spec, const ParsedCommandLine& line) {
    // Outcomes other than Run collapse to one word or to the error text, so one expected string
    // checks both the outcome and its message. BadTable gets its own prefix so it cannot pass for
    // a usage error.
    switch (line.outcome) {
        case Outcome::Help:
            return "help";
        case Outcome::Version:
            return "version";
        case Outcome::UsageError:
            return "error: " + line.error;
        case Outcome::BadTable:
            return "bad table: " + line.error;
        case Outcome::Run:
            break;
    }
    std::string text;
    for (const ParsedOption& option : line.options) {
        // Whether to print "=value" is decided from the table, not from whether the value is
        // empty. So "--com=" with an empty value still renders as "--com=", while flags render
        // bare.
        const bool takesValue =
            std::any_of(spec.options.begin(), spec.options.end(),
                        [&](const OptionSpec& o) { return o.name == option.name && !o.valueName.empty(); });
        text += (text.empty() ? "--" : " --") + option.name + (takesValue ? "=" + option.value : "");
        // Also checks, in passing, that the parser gives every flag an empty value.
        if (!takesValue) {
            EXPECT_EQ(option.value, "") << "a flag carries no value";
        }
    }
    // The bar separates options from operands. With no options it opens the line, so {"-"} renders
    // as "| -".
    if (!line.operands.empty()) text += text.empty() ? "|" : " |";
    for (const std::string& operand : line.operands) text += " " + operand;
    // A Run outcome that also carries an error shows it, so a row catches an error the parser set
    // without changing the outcome.
    if (!line.error.empty()) text += " (and error " + line.error + ")";
    return text;
}

void ExpectParses(const CommandSpec& spec, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        std::string words;
        // Brackets each word so empty words and words with spaces stay visible in a failure
        // message; for example, {"--com="} shows as " [--com=]".
        for (const std::string& arg : c.args) words += " [" + arg + "]";
        EXPECT_EQ(Render(spec, ParseCommandLine(spec, c.args)), c.expected) << "words:" << words;
    }
}

// Each row pairs a word list with its expected rendering, and rows are grouped by the rule they
// pin. Help and version win over any error, even a missing value as in "--com --help", and
// whichever of the two comes first decides.
TEST(CommandLineParserTest, OptionsValuesAndErrors) {
    // A letter that takes a value swallows the rest of its group, so "-ch" gives com the value "h"
    // instead of asking for help. An exact name beats longer names it prefixes, so "--log" is not
    // ambiguous with log-all, while "--v" is ambiguous because the built-in version counts. A flag
    // never takes the next word, so in "--stil x" the x becomes an operand.
    ExpectParses(
        ToolSpec(),
        {
            // Values: in the next word, after '=', attached to a letter, at the end of a group.
            {{"--com", "5"}, "--com=5"},
            {{"--com=5"}, "--com=5"},
            {{"--com="}, "--com="},
            {{"--log=a=b"}, "--log=a=b"},
            {{"-c", "5"}, "--com=5"},
            {{"-c5"}, "--com=5"},
            {{"-vsc5"}, "--verbose --still --com=5"},
            {{"-vc", "5"}, "--verbose --com=5"},
            {{"-ch"}, "--com=h"},
            // A next word that looks like an option is no value; a negative number or "-" is.
            {{"--com", "-5"}, "--com=-5"},
            {{"--log", "-"}, "--log=-"},
            {{"--log=--x", "-l-y"}, "--log=--x --log=-y"},
            {{"--com", "--still"}, "error: option '--com' requires an argument"},
            {{"-c", "-v"}, "error: option '-c' requires an argument"},
            {{"--com", "--"}, "error: option '--com' requires an argument"},
            {{"--com"}, "error: option '--com' requires an argument"},
            {{"-c"}, "error: option '-c' requires an argument"},
            // Flags take no value.
            {{"--still=x"}, "error: option '--still' doesn't allow an argument"},
            {{"--stil=x"}, "error: option '--still' doesn't allow an argument"},
            {{"--help=x"}, "error: option '--help' doesn't allow an argument"},
            // Unknown options.
            {{"--bogus"}, "error: unrecognized option '--bogus'"},
            {{"--bogus=1"}, "error: unrecognized option '--bogus'"},
            {{"-x"}, "error: unrecognized option '-x'"},
            {{"-vx"}, "error: unrecognized option '-x'"},
            {{"-5"}, "error: unrecognized option '-5'"},
            {{"--=5"}, "error: unrecognized option '--'"},
            {{"--bogus", "--com"}, "error: unrecognized option '--bogus'"},
            // A prefix names the one option it starts; an exact name wins over longer ones.
            {{"--stil"}, "--still"},
            {{"--stil", "x"}, "--still | x"},
            {{"--co=3", "--se", "7"}, "--com=3 --seed=7"},
            {{"--log", "a"}, "--log=a"},
            {{"--log-"}, "--log-all"},
            {{"--s"}, "error: option '--s' is ambiguous; possibilities: '--still' '--silent' '--seed'"},
            {{"--lo", "a"}, "error: option '--lo' is ambiguous; possibilities: '--log' '--log-all'"},
            {{"--v"}, "error: option '--v' is ambiguous; possibilities: '--verbose' '--version'"},
            {{"--he"}, "help"},
            {{"--vers"}, "version"},
            // Operands anywhere; "--" ends the options; "-" is an operand.
            {{"a", "--still", "b"}, "--still | a b"},
            {{"--still", "--", "--com", "x"}, "--still | --com x"},
            {{"--", "--help"}, "| --help"},
            {{"--", "--"}, "| --"},
            {{"-"}, "| -"},
            {{}, ""},
            // Repeats: a value option once unless repeatable; flags as often as given.
            {{"--com", "1", "--com", "2"}, "error: option '--com' given more than once"},
            {{"--com=1", "-c2"}, "error: option '--com' given more than once"},
            {{"--log", "a", "-lb"}, "--log=a --log=b"},
            {{"-ss", "--still"}, "--still --still --still"},
            // Help and version wherever they stand among the options, the first of them, over errors.
            {{"-h"}, "help"},
            {{"a", "--com", "1", "--help"}, "help"},
            {{"--bogus", "--help"}, "help"},
            {{"--com", "--help"}, "help"},
            {{"-vh"}, "help"},
            {{"--version", "--help"}, "version"},
            {{"--help", "--version"}, "help"},
            {{"--com=1", "--com=2", "--version"}, "version"},
        });
}

// The word, a dash followed by a NUL byte, is built with an explicit length because a C string
// would stop at the NUL. It must not match the '\0' that marks an option with no short letter.
TEST(CommandLineParserTest, NulIsNoLetter) {
    const ParsedCommandLine line = ParseCommandLine(ToolSpec(), {std::string("-\0", 2)});
    EXPECT_EQ(line.outcome, Outcome::UsageError) << "taken as an option without a letter";
}

TEST(CommandLineParserTest, OperandCounts) {
    // With one to two operands required, a count error is reported only when no option error or
    // help has already decided the outcome. A lone --bogus reports the unknown option, not the
    // missing operand.
    CommandSpec spec = ToolSpec();
    spec.minOperands = 1;
    spec.maxOperands = 2;
    ExpectParses(spec, {
                           {{"a", "b"}, "| a b"},
                           {{}, "error: missing operand"},
                           {{"--still"}, "error: missing operand"},
                           {{"a", "b", "c"}, "error: extra operand 'c'"},
                           {{"--bogus"}, "error: unrecognized option '--bogus'"},
                           {{"--help"}, "help"},
                       });
}

// Once operandsEndOptions is set, the first operand and every word after it are operands, even
// words shaped like options or --help. A word consumed as an option's value, such as "run" after
// --com, is no operand and does not end the options.
TEST(CommandLineParserTest, FirstOperandEndsOptionsForASubcommand) {
    CommandSpec spec = ToolSpec();
    spec.operandsEndOptions = true;
    ExpectParses(spec, {
                           {{"run", "--still", "-c"}, "| run --still -c"},
                           {{"-v", "run", "--help"}, "--verbose | run --help"},
                           {{"--still", "run", "--", "x"}, "--still | run -- x"},
                           {{"--", "--still"}, "| --still"},
                           {{"--com", "run"}, "--com=run"},
                       });
}

// A faulty table is refused before the words are read, so even --help yields BadTable. The
// built-in help and version count as declared, so naming either again or taking -h for another
// option is a duplicate. A short option must be a letter, so digits and '-' are refused.
TEST(CommandLineParserTest, RefusesAFaultyTable) {
    struct TableCase {
        std::vector<OptionSpec> options;
        std::string fault;
    };
    const std::vector<TableCase> cases{
        {{{"", '\0', "", ""}}, "bad option name ''"},
        {{{"-com", '\0', "", ""}}, "bad option name '-com'"},
        {{{"a=b", '\0', "", ""}}, "bad option name 'a=b'"},
        {{{"a b", '\0', "", ""}}, "bad option name 'a b'"},
        {{{"com", 'c', "N", ""}, {"com", '\0', "", ""}}, "option '--com' declared twice"},
        {{{"help", '\0', "", ""}}, "option '--help' declared twice"},
        {{{"version", '\0', "X", ""}}, "option '--version' declared twice"},
        {{{"host", 'h', "", ""}}, "short option '-h' declared twice"},
        {{{"com", 'c', "N", ""}, {"count", 'c', "", ""}}, "short option '-c' declared twice"},
        {{{"five", '5', "", ""}}, "bad short option for '--five'"},
        {{{"dash", '-', "", ""}}, "bad short option for '--dash'"},
    };
    for (const TableCase& c : cases) {
        CommandSpec spec = ToolSpec();
        spec.options = c.options;
        const ParsedCommandLine line = ParseCommandLine(spec, {"--help"});
        EXPECT_EQ(line.outcome, Outcome::BadTable) << c.fault;
        EXPECT_EQ(line.error, c.fault);
    }
    // An impossible operand range and an empty program name are also reported as table errors,
    // with no words given at all.
    CommandSpec counts = ToolSpec();
    counts.minOperands = 3;
    counts.maxOperands = 2;
    EXPECT_EQ(ParseCommandLine(counts, {}).error, "more operands needed than allowed");
    CommandSpec unnamed = ToolSpec();
    unnamed.program.clear();
    EXPECT_EQ(ParseCommandLine(unnamed, {}).error, "no program name");
}

}  // namespace
}  // namespace kivrel::commandline

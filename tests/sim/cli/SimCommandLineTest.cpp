/*
 * Checks ReadSimCommandLine, which turns words into a SimCommandLine: the device kind, base or
 * rover, the simulator options with their fault settings, and the errors and slaveErrors values.
 * Accepted lines must print nothing. --help and --version exit 0 and write to stdout. Every
 * refusal exits 2 with one message and the help hint on stderr and nothing on stdout. ReadLine
 * keeps whatever the reader did, while Parse also fails the test on a refusal or on any printed
 * word.
 */
#include <gtest/gtest.h>

#include "sim/cli/SimCommandLine.h"
#include "tests/sim/cli/CommandLineRun.h"

namespace kivrel::sim::cli {

namespace {

CommandLineRun<SimCommandLine> ReadLine(const std::vector<std::string>& args) {
    return RunReader<SimCommandLine>(ReadSimCommandLine, args);
}

SimCommandLine Parse(const std::vector<std::string>& args) {
    return ReadAccepted<SimCommandLine>(ReadSimCommandLine, args);
}

}  // namespace

TEST(SimCommandLine, DeviceAloneGivesTheDefaults) {
    // The device word alone gives no COM number, animation on, no faults and no errors value.
    const SimCommandLine base = Parse({"base"});
    EXPECT_EQ(base.kind, sim::devices::SimKind::Base);
    EXPECT_EQ(base.options.comNumber, 0);
    EXPECT_TRUE(base.options.animated);
    EXPECT_FALSE(base.options.faults.silent);
    EXPECT_EQ(base.options.faults.badCrcFraction, 0.0);
    EXPECT_FALSE(base.options.faults.unplugAfter.has_value());
    EXPECT_FALSE(base.errors.has_value());
    EXPECT_EQ(Parse({"rover"}).kind, sim::devices::SimKind::Rover);
}

TEST(SimCommandLine, EverySwitchLandsInItsOption) {
    // Values in the next word and after '=', the device among the options, a shortened name.
    const SimCommandLine line = Parse({"--com=31",
                                       "rover",
                                       "--vid",
                                       "10C4",
                                       "--pid=ea60",
                                       "--description",
                                       "bench rover",
                                       "--seed",
                                       "42",
                                       "--stil",
                                       "--errors",
                                       "0x05",
                                       "--silent",
                                       "--bad-crc=0.25",
                                       "--wrong-page",
                                       "0.5",
                                       "--fail-commands",
                                       "1",
                                       "--noise",
                                       "0.1",
                                       "--unplug-after",
                                       "2.5"});
    EXPECT_EQ(line.kind, sim::devices::SimKind::Rover);
    EXPECT_EQ(line.options.comNumber, 31);
    EXPECT_EQ(line.options.vid, "10C4");
    EXPECT_EQ(line.options.pid, "ea60");
    EXPECT_EQ(line.options.description, "bench rover");
    EXPECT_EQ(line.options.seed, 42u);
    EXPECT_FALSE(line.options.animated);
    EXPECT_EQ(line.errors, 0x05);
    EXPECT_TRUE(line.options.faults.silent);
    EXPECT_EQ(line.options.faults.badCrcFraction, 0.25);
    EXPECT_EQ(line.options.faults.wrongPageFraction, 0.5);
    EXPECT_EQ(line.options.faults.commandFailureFraction, 1.0);
    EXPECT_EQ(line.options.faults.noiseFraction, 0.1);
    EXPECT_EQ(line.options.faults.unplugAfter, std::chrono::milliseconds(2500));

    // --slave-errors is accepted only with base; "0x02" reads as 2 and "3" as plain decimal.
    const SimCommandLine base = Parse({"base", "--errors", "3", "--slave-errors=0x02"});
    EXPECT_EQ(base.errors, 3);
    EXPECT_EQ(base.slaveErrors, 2);
}

TEST(SimCommandLine, HelpAndVersionWinAndPrintToStdout) {
    // --help wins even after an unrecognized option, and prints nothing on stderr.
    const auto help = ReadLine({"base", "--frobnicate", "--help"});
    EXPECT_EQ(help.Exit(), 0);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.out.rfind("Usage: kivrel-sim base|rover [OPTION]...\n", 0), 0u) << help.out;
    // The base and rover help also names the boot and gamepad forms and points to the boot help.
    for (const char* word : {"kivrel-sim boot [OPTION]...", "kivrel-sim gamepad [OPTION]... PROGRAM",
                             "--com=N", "--vid=HEX", "--pid=HEX", "--silent", "--bad-crc=F", "--wrong-page=F",
                             "--fail-commands=F", "--noise=F", "--unplug-after=S", "--still", "--errors=N",
                             "--slave-errors=N", "SIGUSR1", "KIVREL_PORT_MAP", "'kivrel-sim boot --help'"}) {
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
    }
    const auto version = ReadLine({"--version"});
    EXPECT_EQ(version.Exit(), 0);
    EXPECT_EQ(version.out.rfind("kivrel-sim ", 0), 0u) << version.out;
}

// Edge cases: options without a device still ask for the device, --com=256 sits one above the
// range, "2x" and "nan" fail as numbers, --seed starts at 1, and "--s" matches four options and
// lists them all.
TEST(SimCommandLine, RefusesBadInputInOneLine) {
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{}, "say which device to simulate: base or rover"},
        {{"--com", "20"}, "say which device to simulate: base or rover"},
        {{"base", "rover"}, "give the device once: base or rover"},
        {{"plane"}, "no device 'plane': say base or rover"},
        {{"base", "--com"}, "option '--com' requires an argument"},
        {{"base", "--com", "0"}, "invalid value '0' for '--com': expected a whole number from 1 to 255"},
        {{"base", "--com=256"}, "invalid value '256' for '--com': expected a whole number from 1 to 255"},
        {{"base", "--com", "2x"}, "invalid value '2x' for '--com': expected a whole number from 1 to 255"},
        {{"base", "--bad-crc", "1.5"}, "invalid value '1.5' for '--bad-crc': expected a number from 0 to 1"},
        {{"base", "--noise", "-0.1"}, "invalid value '-0.1' for '--noise': expected a number from 0 to 1"},
        {{"base", "--wrong-page", "nan"},
         "invalid value 'nan' for '--wrong-page': expected a number from 0 to 1"},
        {{"base", "--unplug-after", "soon"},
         "invalid value 'soon' for '--unplug-after': expected a number from 0 to 86400"},
        {{"base", "--errors", "256"},
         "invalid value '256' for '--errors': expected a whole number from 0 to 255"},
        {{"base", "--seed", "0"},
         "invalid value '0' for '--seed': expected a whole number from 1 to 4294967295"},
        {{"rover", "--slave-errors", "1"}, "--slave-errors is for the remote controller (base) only"},
        {{"base", "--frobnicate", "1"}, "unrecognized option '--frobnicate'"},
        {{"base", "--still=1"}, "option '--still' doesn't allow an argument"},
        {{"base", "--s"},
         "option '--s' is ambiguous; possibilities: '--seed' '--still' '--slave-errors' '--silent'"},
    };
    for (const auto& c : cases) {
        std::string joined;
        for (const auto& a : c.args) joined += a + " ";
        const auto read = ReadLine(c.args);
        // Nothing may go to stdout when a line is refused.
        EXPECT_EQ(read.Exit(), 2) << joined;
        EXPECT_EQ(read.out, "") << joined;
        EXPECT_EQ(read.err, "kivrel-sim: " + c.message + "\nTry 'kivrel-sim --help' for more information.\n");
    }
}

}  // namespace kivrel::sim::cli

#include <gtest/gtest.h>

#include "sim/cli/SimCommandLine.h"

namespace kivrel::sim::cli {

namespace {

SimCommandLine Parse(const std::vector<std::string>& args) {
    SimCommandLine line;
    std::string error;
    EXPECT_TRUE(ParseSimCommandLine(args, line, error)) << error;
    return line;
}

}  // namespace

TEST(SimCommandLine, DeviceAloneGivesTheDefaults) {
    const SimCommandLine base = Parse({"base"});
    EXPECT_EQ(base.kind, sim::devices::SimKind::Base);
    EXPECT_EQ(base.options.comNumber, 0);
    EXPECT_TRUE(base.options.animated);
    EXPECT_FALSE(base.options.faults.silent);
    EXPECT_EQ(base.options.faults.badCrcFraction, 0.0);
    EXPECT_FALSE(base.options.faults.unplugAfter.has_value());
    EXPECT_EQ(Parse({"rover"}).kind, sim::devices::SimKind::Rover);
}

TEST(SimCommandLine, EverySwitchLandsInItsOption) {
    const SimCommandLine line = Parse({"--com",       "31",           "rover",    "--vid",
                                       "10C4",        "--pid",        "ea60",     "--description",
                                       "bench rover", "--seed",       "42",       "--still",
                                       "--errors",    "0x05",         "--silent", "--bad-crc",
                                       "0.25",        "--wrong-page", "0.5",      "--fail-commands",
                                       "1",           "--noise",      "0.1",      "--unplug-after",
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

    const SimCommandLine base = Parse({"base", "--errors", "3", "--slave-errors", "0x02"});
    EXPECT_EQ(base.errors, 3);
    EXPECT_EQ(base.slaveErrors, 2);
}

TEST(SimCommandLine, HelpWinsAndListsTheSwitches) {
    EXPECT_TRUE(Parse({"base", "--help"}).help);
    const std::string help = SimHelpText();
    for (const char* word : {"base|rover", "--com", "--vid", "--pid", "--silent", "--bad-crc", "--wrong-page",
                             "--fail-commands", "--noise", "--unplug-after", "--still", "--errors",
                             "--slave-errors", "SIGUSR1", "KIVREL_PORT_MAP"}) {
        EXPECT_NE(help.find(word), std::string::npos) << word;
    }
}

TEST(SimCommandLine, RefusesBadInputWithAReason) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--com", "20"},
        {"base", "rover"},
        {"plane"},
        {"base", "--com"},
        {"base", "--com", "0"},
        {"base", "--com", "256"},
        {"base", "--com", "2x"},
        {"base", "--bad-crc", "1.5"},
        {"base", "--noise", "-0.1"},
        {"base", "--wrong-page", "nan"},
        {"base", "--unplug-after", "soon"},
        {"base", "--errors", "256"},
        {"base", "--seed", "0"},
        {"rover", "--slave-errors", "1"},
        {"base", "--frobnicate", "1"},
    };
    for (const auto& args : cases) {
        SimCommandLine line;
        std::string error;
        std::string joined;
        for (const auto& a : args) joined += a + " ";
        EXPECT_FALSE(ParseSimCommandLine(args, line, error)) << joined;
        EXPECT_FALSE(error.empty()) << joined;
    }
}

}  // namespace kivrel::sim::cli

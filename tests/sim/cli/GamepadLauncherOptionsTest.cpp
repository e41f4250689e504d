#include <gtest/gtest.h>

#include "sim/cli/GamepadLauncherOptions.h"

namespace kivrel::sim::gamepad {

namespace {

TEST(GamepadLauncherOptionsTest, ReadsTimesLogAndProgram) {
    sim::cli::GamepadLauncherOptions options;
    std::string error;
    ASSERT_TRUE(sim::cli::ParseGamepadLauncherArgs(
        {"--unplug-at", "1.5", "--log", "out.jsonl", "--replug-at", "3", "--", "prog", "--unplug-at", "x"},
        options, error))
        << error;
    EXPECT_EQ(options.unplugAt, 1.5);
    EXPECT_EQ(options.replugAt, 3.0);
    EXPECT_EQ(options.logFile, "out.jsonl");
    EXPECT_EQ(options.command, (std::vector<std::string>{"prog", "--unplug-at", "x"}));
    EXPECT_FALSE(options.help);
}

TEST(GamepadLauncherOptionsTest, RefusesWhatItCannotUse) {
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{}, "no program to run: give it after \"--\""},
        {{"--"}, "no program to run: give it after \"--\""},
        {{"prog"}, "unknown option \"prog\" (the program follows \"--\")"},
        {{"--log"}, "--log needs a value"},
        {{"--log", "", "--", "p"}, "--log needs a file name"},
        {{"--unplug-at", "soon", "--", "p"}, "--unplug-at needs a number of seconds, not \"soon\""},
        {{"--unplug-at", "-1", "--", "p"}, "--unplug-at needs a number of seconds, not \"-1\""},
        {{"--unplug-at", "nan", "--", "p"}, "--unplug-at needs a number of seconds, not \"nan\""},
        {{"--replug-at", "2", "--", "p"}, "--replug-at needs --unplug-at"},
        {{"--unplug-at", "2", "--replug-at", "2", "--", "p"}, "--replug-at must come after --unplug-at"},
    };
    for (const auto& c : cases) {
        sim::cli::GamepadLauncherOptions options;
        std::string error;
        EXPECT_FALSE(sim::cli::ParseGamepadLauncherArgs(c.args, options, error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
}

TEST(GamepadLauncherOptionsTest, HelpNeedsNoProgram) {
    sim::cli::GamepadLauncherOptions options;
    std::string error;
    ASSERT_TRUE(sim::cli::ParseGamepadLauncherArgs({"--help"}, options, error));
    EXPECT_TRUE(options.help);
}

}  // namespace

}  // namespace kivrel::sim::gamepad

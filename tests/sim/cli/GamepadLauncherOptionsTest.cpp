/*
 * Checks ReadGamepadLauncherOptions. Accepted lines must print nothing and fill unplugAt,
 * replugAt, logFile and command. Each refused line must exit 2 with one message on stderr followed
 * by the help hint, and --help exits 0 even with no program.
 */
#include <gtest/gtest.h>

#include "sim/cli/GamepadLauncherOptions.h"
#include "tests/sim/cli/CommandLineRun.h"

namespace kivrel::sim::cli {

namespace {

GamepadLauncherOptions Parse(const std::vector<std::string>& args) {
    return ReadAccepted<GamepadLauncherOptions>(ReadGamepadLauncherOptions, args);
}

}  // namespace

// Values come either in the next word or after '='.
TEST(GamepadLauncherOptionsTest, ReadsTimesLogAndProgram) {
    const GamepadLauncherOptions options = Parse(
        {"--unplug-at", "1.5", "--log=out.jsonl", "--replug-at", "3", "--", "prog", "--unplug-at", "x"});
    EXPECT_EQ(options.unplugAt, 1.5);
    EXPECT_EQ(options.replugAt, 3.0);
    EXPECT_EQ(options.logFile, "out.jsonl");
    EXPECT_EQ(options.command, (std::vector<std::string>{"prog", "--unplug-at", "x"}));
    // The options end at the program, without "--" too.
    EXPECT_EQ(Parse({"--log", "l", "prog", "--log", "--help"}).command,
              (std::vector<std::string>{"prog", "--log", "--help"}));
}

TEST(GamepadLauncherOptionsTest, RefusesWhatItCannotUse) {
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{}, "no PROGRAM to run"},
        {{"--"}, "no PROGRAM to run"},
        {{"--", ""}, "no PROGRAM to run"},
        {{"--log"}, "option '--log' requires an argument"},
        {{"--log", "", "p"}, "invalid value '' for '--log': expected a value that is not empty"},
        {{"--unplug-at", "soon", "p"},
         "invalid value 'soon' for '--unplug-at': expected a number from 0 to 1000000"},
        {{"--unplug-at", "-1", "p"},
         "invalid value '-1' for '--unplug-at': expected a number from 0 to 1000000"},
        {{"--unplug-at=nan", "p"},
         "invalid value 'nan' for '--unplug-at': expected a number from 0 to 1000000"},
        {{"--replug-at", "2", "p"}, "--replug-at needs --unplug-at"},
        {{"--unplug-at", "2", "--replug-at", "2", "p"}, "--replug-at must come after --unplug-at"},
        {{"--frobnicate", "p"}, "unrecognized option '--frobnicate'"},
    };
    // err is compared whole, so each refusal prints exactly its one message and the hint; an empty
    // word after "--" counts as no program, and --replug-at equal to --unplug-at is refused.
    for (const auto& c : cases) {
        const auto run = RunReader<GamepadLauncherOptions>(ReadGamepadLauncherOptions, c.args);
        EXPECT_EQ(run.Exit(), 2) << c.message;
        EXPECT_EQ(run.err, "kivrel-sim gamepad: " + c.message +
                               "\nTry 'kivrel-sim gamepad --help' for more information.\n");
    }
}

TEST(GamepadLauncherOptionsTest, HelpNeedsNoProgram) {
    const auto run = RunReader<GamepadLauncherOptions>(ReadGamepadLauncherOptions, {"--help"});
    EXPECT_EQ(run.Exit(), 0);
    // rfind at position 0 returning 0 means out starts with the usage line.
    EXPECT_EQ(run.out.rfind("Usage: kivrel-sim gamepad [OPTION]... PROGRAM [ARGS]...\n", 0), 0u) << run.out;
}

}  // namespace kivrel::sim::cli

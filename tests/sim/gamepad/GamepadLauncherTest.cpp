// kivrel-sim gamepad as a process: it runs a small libusb client with the emulated gamepad.
// The launcher starts from an environment without umockdev, so it must bring in the preload
// library itself.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TempDir.h"
#include "tests/support/WaitUntil.h"

extern char** environ;

namespace kivrel::sim::gamepad {

using namespace kivrel::tests::support;

namespace {

// Starts argv with LD_PRELOAD and UMOCKDEV_DIR removed from the environment; -1 on failure.
pid_t StartWithoutUmockdev(std::vector<std::string> argv) {
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) {
        if (std::strncmp(*e, "LD_PRELOAD=", 11) != 0 && std::strncmp(*e, "UMOCKDEV_DIR=", 13) != 0)
            env.push_back(*e);
    }
    env.push_back(nullptr);
    std::vector<char*> args;
    for (std::string& arg : argv) args.push_back(arg.data());
    args.push_back(nullptr);
    pid_t pid = -1;
    return posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), env.data()) == 0 ? pid : -1;
}

// The exit status (128 + signal when a signal ended it), or -1 when it had to be killed after 30 s.
int WaitFor(pid_t pid) {
    if (pid < 0) return -2;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int RunWithoutUmockdev(std::vector<std::string> argv) {
    return WaitFor(StartWithoutUmockdev(std::move(argv)));
}

std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(GamepadLauncherTest, RunsTheProgramWithTheGamepadAndLogsItsOutputReports) {
    TempDir dir;
    const std::string log = (dir / "out.jsonl").string();
    EXPECT_EQ(RunWithoutUmockdev({KIVREL_SIM, "gamepad", "--log", log, "--", KIVREL_GAMEPAD_CLIENT, "3"}), 3);

    const std::vector<std::string> lines = Lines(log);
    ASSERT_EQ(lines.size(), 3u);
    const std::regex line(
        R"(\{"t": ([0-9]+\.[0-9]+), "hex": "0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f20"\})");
    double previous = 0;
    for (const std::string& text : lines) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(text, match, line)) << text;
        const double t = std::stod(match[1]);
        EXPECT_GE(t, previous);
        EXPECT_LT(t, 30.0);
        previous = t;
    }
}

TEST(GamepadLauncherTest, UnplugsAndReplugsAtTheGivenTimes) {
    // The client has to open the gamepad and read it before the unplug. A busy machine can start it
    // later than that: it then ends with 11 to 13 (no gamepad, a failed write or read), and the run
    // is made again with times four times as long. A launcher at fault fails every run.
    int code = -1;
    for (int unplugAt = 1; unplugAt <= 16; unplugAt *= 4) {
        code = RunWithoutUmockdev({KIVREL_SIM, "gamepad", "--unplug-at", std::to_string(unplugAt),
                                   "--replug-at", std::to_string(unplugAt + 1), "--", KIVREL_GAMEPAD_CLIENT,
                                   "0", "--through-unplug"});
        if (code < 11 || code > 13) break;
    }
    EXPECT_EQ(code, 0);
}

TEST(GamepadLauncherTest, PassesTerminationOnToTheProgram) {
    // The program answers SIGTERM with status 7 once it is ready; a launcher that died of the
    // signal itself would end with 128 + SIGTERM instead.
    TempDir dir;
    const std::string readyFile = (dir / "ready").string();
    const pid_t launcher = StartWithoutUmockdev(
        {KIVREL_SIM, "gamepad", "--", "/bin/sh", "-c",
         "trap 'kill $p; exit 7' TERM; sleep 30 & p=$!; touch '" + readyFile + "'; wait"});
    ASSERT_GT(launcher, 0);
    // Starting under the preload library can take seconds on a busy machine: the limit is WaitFor's.
    const bool ready =
        WaitUntil([&] { return std::filesystem::exists(readyFile); }, std::chrono::seconds(30));
    kill(launcher, SIGTERM);
    EXPECT_TRUE(ready) << "the program never became ready";
    EXPECT_EQ(WaitFor(launcher), 7);
}

TEST(GamepadLauncherTest, ReportsAProgramThatCannotStart) {
    TempDir dir;
    EXPECT_EQ(RunWithoutUmockdev({KIVREL_SIM, "gamepad", "--", (dir / "missing").string()}), 127);
    EXPECT_EQ(RunWithoutUmockdev({KIVREL_SIM, "gamepad", "--log"}), 2);
}

}  // namespace

}  // namespace kivrel::sim::gamepad

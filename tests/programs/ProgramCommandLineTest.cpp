// Every program as the user starts it: the same command-line forms, the same answers and exit codes.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempDir.h"

namespace kivrel::commandline {

using namespace kivrel::tests::support;

namespace {

// Longest wait in milliseconds for each run; it goes to Wait, whose result is taken as the exit
// code.
constexpr int kEndWaitMs = 20000;

// Every program the build installs, by name, from the build's list of programs.
std::map<std::string, std::string> Programs() {
    // KIVREL_PROGRAM_FILES is a colon-separated list of paths; each is keyed by its file name, so
    // "out/bin/kivrel-fw" is found as "kivrel-fw", and a later path with the same file name
    // replaces the earlier one.
    std::map<std::string, std::string> programs;
    std::istringstream files(KIVREL_PROGRAM_FILES);
    for (std::string file; std::getline(files, file, ':');)
        programs[std::filesystem::path(file).filename().string()] = file;
    return programs;
}

// Stays at exit code -1 and an empty first line when the program cannot be started, so every
// expectation on it fails.
struct Ended {
    int exitCode = -1;
    std::string firstLine;
};

// Runs a program to its end with nothing of the machine to find: a start folder, a runtime folder
// and a port map without automatic ports, all its own.
class ProgramCommandLineTest : public testing::Test {
protected:
    void SetUp() override {
        // Automatic=0 in a port map of the test's own, named through KIVREL_PORT_MAP in Run, keeps
        // the programs from looking for ports on the machine.
        WriteFileBytes(m_folder / "ports.ini", "[Ports]\nAutomatic=0\n");
        std::filesystem::create_directory(m_folder / "runtime");
        // Owner-only permissions, as the XDG runtime-directory convention requires of
        // XDG_RUNTIME_DIR.
        std::filesystem::permissions(m_folder / "runtime", std::filesystem::perms::owner_all);
        std::filesystem::create_directory(m_folder / "start");
    }

    Ended Run(const std::string& path, const std::vector<std::string>& args) {
        ChildProcess program;
        // The offscreen Qt platform lets the windowed programs run without a display.
        program.SetEnvironment("QT_QPA_PLATFORM", "offscreen");
        program.SetEnvironment("XDG_RUNTIME_DIR", (m_folder / "runtime").string());
        program.SetEnvironment("KIVREL_PORT_MAP", (m_folder / "ports.ini").string());
        program.SetWorkingDirectory(m_folder / "start");
        // The program's path is its argv[0], ahead of the case's arguments.
        std::vector<std::string> argv = {path};
        argv.insert(argv.end(), args.begin(), args.end());
        // A start that fails ends the case with the default Ended.
        if (!program.Start(argv)) return {};
        Ended ended;
        ended.exitCode = program.Wait(kEndWaitMs);
        // Text up to the first newline; with none, find gives npos and substr keeps the whole
        // output.
        ended.firstLine = program.Output().substr(0, program.Output().find('\n'));
        return ended;
    }

    // A path inside the test's temporary folder, for files the cases read and write.
    std::string Path(const std::string& name) const { return (m_folder / name).string(); }

    TempDir m_folder;
};

// The forms that every program answers alike, the program's name in each first line.
TEST_F(ProgramCommandLineTest, EveryProgramAnswersTheCommonForms) {
    // At least five programs, so an empty or cut-short list fails instead of passing with no cases
    // run.
    ASSERT_GE(Programs().size(), 5u) << KIVREL_PROGRAM_FILES;
    for (const auto& [name, path] : Programs()) {
        const struct {
            std::vector<std::string> args;
            int exitCode;
            std::string firstLine;
        } cases[] = {
            {{"--version"}, 0, name + " " + KIVREL_VERSION},
            {{"--help"}, 0, "Usage: " + name},
            {{"--version=1"}, 2, name + ": option '--version' doesn't allow an argument"},
            {{"--bogus"}, 2, name + ": unrecognized option '--bogus'"},
            {{"-Q"}, 2, name + ": unrecognized option '-Q'"},
        };
        // Each program is started once per form, in a fresh process.
        for (const auto& c : cases) {
            SCOPED_TRACE(name + " " + c.args.front());
            const Ended ended = Run(path, c.args);
            EXPECT_EQ(ended.exitCode, c.exitCode);
            // A usage line goes on with the program's operands.
            EXPECT_EQ(ended.firstLine.substr(0, c.firstLine.size()), c.firstLine);
        }
    }
    // After every run, neither folder holds anything: no common form leaves a file behind where
    // the program starts or in its runtime folder.
    EXPECT_TRUE(std::filesystem::is_empty(m_folder / "start"));
    EXPECT_TRUE(std::filesystem::is_empty(m_folder / "runtime"));
}

// Each tool's own commands and options, given as --opt=value.
TEST_F(ProgramCommandLineTest, CommandsAndValuesOfEachTool) {
    WriteFileBytes(m_folder / "app.bin", "abcd");
    // The leading space gives the "name version" line of --version.
    const std::string version = std::string(" ") + KIVREL_VERSION;
    const struct {
        std::string program;
        std::vector<std::string> args;
        int exitCode;
        std::string firstLine;
    } cases[] = {
        {"kivrel-sim",
         {"base", "--com=256"},
         2,
         "kivrel-sim: invalid value '256' for '--com': expected a whole number from 1 to 255"},
        {"kivrel-sim", {"boot", "--version"}, 0, "kivrel-sim" + version},
        {"kivrel-sim", {"boot", "--help"}, 0, "Usage: kivrel-sim boot [OPTION]..."},
        {"kivrel-sim",
         {"boot", "--flash-kb=512"},
         2,
         "kivrel-sim boot: 512 pages need --extended: Erase names at most 256"},
        {"kivrel-sim", {"gamepad", "--help"}, 0, "Usage: kivrel-sim gamepad [OPTION]... PROGRAM [ARGS]..."},
        {"kivrel-sim",
         {"gamepad", "--replug-at=2", "true"},
         2,
         "kivrel-sim gamepad: --replug-at needs --unplug-at"},
        {"kivrel-fw", {"pack", "--version"}, 0, "kivrel-fw" + version},
        {"kivrel-fw", {"flash", "--help"}, 0, "Usage: kivrel-fw flash --target=T --com=N FILE"},
        {"kivrel-fw", {"info", "--bogus"}, 2, "kivrel-fw info: unrecognized option '--bogus'"},
        {"kivrel-fw",
         {"pack", "--target=master", "--chip=0x410", "--address=0x08000000", "--firmware-version=1.2",
          Path("app.bin"), Path("app.bgsf")},
         0,
         "wrote " + Path("app.bgsf") + ": master, 4 image bytes"},
        {"kivrel-fw", {"info", Path("app.bgsf")}, 0, "file:          " + Path("app.bgsf")},
        {"kivrel-ports", {"extra"}, 2, "kivrel-ports: extra operand 'extra'"},
        {"kivrel-params",
         {"push", "--help"},
         0,
         "Usage: kivrel-params push base|rover [--com=N] [--dry-run] FILE"},
        {"kivrel-params",
         {"pull", "--com=256", "base"},
         2,
         "kivrel-params pull: invalid value '256' for '--com': expected a whole number from 1 to 255"},
        {"kivrel-params", {"show", "rover"}, 2, "kivrel-params show: the rover's port is needed: --com=N"},
        {"KivrelBaseMainPC", {"a.kvlm", "b.kvlm"}, 2, "KivrelBaseMainPC: extra operand 'b.kvlm'"},
        {"KivrelRoverPC", {"-h"}, 0, "Usage: KivrelRoverPC [OPTION]... [FILE]"},
        {"KivrelRoverPC", {"--lang=fr"}, 2, "KivrelRoverPC: --lang takes zh or en, not 'fr'"},
        {"KivrelBaseMainPC", {"--lang"}, 2, "KivrelBaseMainPC: option '--lang' requires an argument"},
    };
    const std::map<std::string, std::string> programs = Programs();
    // Cases run in array order: the info case reads the app.bgsf that the pack case before it
    // wrote from the four-byte app.bin.
    for (const auto& c : cases) {
        std::string words = c.program;
        for (const std::string& arg : c.args) words += " " + arg;
        SCOPED_TRACE(words);
        // A case must name an installed program; map::at would otherwise throw.
        ASSERT_EQ(programs.count(c.program), 1u);
        const Ended ended = Run(programs.at(c.program), c.args);
        EXPECT_EQ(ended.exitCode, c.exitCode);
        // The whole first line must match here, not only its start as in the common forms.
        EXPECT_EQ(ended.firstLine, c.firstLine);
    }
}

}  // namespace

}  // namespace kivrel::commandline

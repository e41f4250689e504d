// kivrel-params as a user runs it, a process of its own: a session beside kivrel-sim that changes one
// key, and a port the window holds.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sim/serve/SimulatedDevice.h"
#include "tests/params/BaseWindowInProcess.h"
#include "tests/params/DeviceParams.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestParamSets.h"
#include "tests/support/TestPortMap.h"

namespace kivrel::params {

using namespace kivrel::tests::support;

namespace {

constexpr int kEndWaitMs = 30000;

struct Ended {
    int status = -1;
    std::string output;  // stdout and stderr
};

// Each program starts in the folder with a runtime folder of its own; the port map of the test
// (Automatic=0) is inherited.
class ParamsProgramTest : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory(m_folder / "runtime");
        std::filesystem::permissions(m_folder / "runtime", std::filesystem::perms::owner_all);
    }

    void Prepare(ChildProcess& program) const {
        program.SetEnvironment("XDG_RUNTIME_DIR", (m_folder / "runtime").string());
        program.SetWorkingDirectory(m_folder.Path());
    }

    /// The tool run to its end, on a desktop in locale (the C locale: the Chinese originals).
    Ended Params(const std::vector<std::string>& args, const std::string& locale = "C") const {
        ChildProcess program;
        Prepare(program);
        program.SetEnvironment("LANGUAGE", "");
        program.SetEnvironment("LC_ALL", locale);
        std::vector<std::string> argv = {KIVREL_PARAMS_PROGRAM};
        argv.insert(argv.end(), args.begin(), args.end());
        if (!program.Start(argv)) return {};
        const int status = program.Wait(kEndWaitMs);
        return {status, program.Output()};
    }

    std::string Path(const std::string& name) const { return (m_folder / name).string(); }

    TempDir m_folder;
    TestPortMap m_portMap;
};

TEST_F(ParamsProgramTest, PullEditDiffPushPullDiff) {
    ChildProcess sim;
    Prepare(sim);
    ASSERT_TRUE(sim.Start({KIVREL_SIM_PROGRAM, "base", "--com=24"}));
    ASSERT_FALSE(sim.ReadLine(kEndWaitMs).empty()) << "kivrel-sim printed no device path";
    ASSERT_NE(sim.ReadLine(kEndWaitMs).find("on COM24"), std::string::npos) << sim.Output();

    const Ended pull = Params({"pull", "base", "-o", "before.kvlm"});
    ASSERT_EQ(pull.status, 0) << pull.output;
    std::string edited = ReadFileBytes(Path("before.kvlm"));
    const std::string key = "m_combo_joystick_mode=1\r\n";  // the simulator's factory stick mode
    ASSERT_NE(edited.find(key), std::string::npos) << edited;
    edited.replace(edited.find(key), key.size(), "m_combo_joystick_mode=2\r\n");
    WriteFileBytes(Path("edited.kvlm"), edited);

    const Ended before = Params({"diff", "base", "edited.kvlm"});
    EXPECT_EQ(before.status, 1);
    EXPECT_EQ(before.output, "m_combo_joystick_mode: 1 -> 2\n");
    const Ended push = Params({"push", "base", "edited.kvlm"});
    EXPECT_EQ(push.status, 0);
    EXPECT_EQ(push.output, "m_combo_joystick_mode: 1 -> 2\n");
    const Ended again = Params({"pull", "base", "-o", "after.kvlm"});
    EXPECT_EQ(again.status, 0) << again.output;
    const Ended after = Params({"diff", "edited.kvlm", "after.kvlm"});
    EXPECT_EQ(after.status, 0);
    EXPECT_EQ(after.output, "");

    sim.Signal(SIGINT);
    EXPECT_EQ(sim.Wait(kEndWaitMs), 0);
    // Nothing but the files of the session: no Setting.ini written, no temporary left.
    EXPECT_EQ(FolderEntries(m_folder.Path()),
              (std::vector<std::string>{"after.kvlm", "before.kvlm", "edited.kvlm", "runtime"}));
}

// The window keeps its port open exclusively while connected (this test process plays it): the
// tool, root or not, gets 4 with the holder named, in the desktop's language, and the device gets
// nothing from it.
TEST_F(ParamsProgramTest, APortHeldByTheWindowGives4WithTheHolderNamed) {
    sim::serve::SimulatedDevice device(sim::devices::SimKind::Base);
    ASSERT_TRUE(device.Start());
    StoreInDevice(device, test_sets::DistinctBaseParamSet());
    BaseWindowInProcess window(m_folder / "Setting.ini");
    window.engine.OnButtonClicked(1002);  // connect
    ASSERT_TRUE(window.engine.IsPortOpen());

    WriteFileBytes(Path("change.kvlm"), "[Param]\nm_combo_joystick_mode=0\n");
    const std::string com = "--com=" + std::to_string(device.ComNumber());
    struct Case {
        std::vector<std::string> args;
        std::string locale;
        std::string held;
    };
    const Case cases[] = {
        {{"push", "base", "change.kvlm"}, "C", "已被另一个程序打开: "},
        {{"pull", "base", com}, "zh_CN.UTF-8", "已被另一个程序打开: "},
        {{"pull", "base", com}, "en_US.UTF-8", "already opened by another program: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + " in " + c.locale);
        const Ended run = Params(c.args, c.locale);
        EXPECT_EQ(run.status, 4);
        EXPECT_NE(run.output.find(c.held), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("(pid " + std::to_string(getpid()) + ")"), std::string::npos) << run.output;
    }
    EXPECT_EQ(device.Log().PageCount(0x01), 0u);
    EXPECT_EQ(BaseSetIn(device), test_sets::DistinctBaseParamSet());
}

}  // namespace

}  // namespace kivrel::params

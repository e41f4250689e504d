// pull and push against the simulated remote controller and rover: what reaches the file and the
// device, and what is refused before the device is reached.
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "base/core/BaseParamFile.h"
#include "rover/core/RoverParamFile.h"
#include "sim/serve/SimulatedDevice.h"
#include "tests/params/DeviceParams.h"
#include "tests/params/ParamsSimFixture.h"
#include "tests/support/TestParamSets.h"
#include "tests/support/WaitUntil.h"

namespace kivrel::params {

using namespace kivrel::tests::support;

namespace {

using namespace std::chrono_literals;
using sim::devices::SimKind;
using sim::serve::SimulatedDevice;

// Checks pull three ways: the file against the device and the stored set, stdout against the
// file's bytes, and the rover's file against its own parser.
TEST_F(ParamsSimTest, PullWritesWhatTheDeviceHoldsKeyForKey) {
    // Both devices run at once, and the base pull names no port, so it has to reach the remote
    // controller and not the rover beside it.
    SimulatedDevice base(SimKind::Base, On(21));
    SimulatedDevice rover(SimKind::Rover, On(23));
    ASSERT_TRUE(base.Start());
    ASSERT_TRUE(rover.Start());
    // The set is stored before the pull, so the file has to carry this set and not what the
    // simulator starts with.
    StoreInDevice(base, test_sets::DistinctBaseParamSet());

    const ToolRun toFile = Run({"pull", "base", "-o", Path("base.kvlm")});
    ASSERT_EQ(toFile.status, 0) << toFile.err;
    base::core::BaseParamSet pulled;
    ASSERT_TRUE(base::core::ReadParamFile(Path("base.kvlm"), pulled));
    // The file is compared both with what the device holds now and with the set stored, so a pull
    // that changed the device would also fail.
    EXPECT_EQ(pulled, BaseSetIn(base));
    EXPECT_EQ(pulled, test_sets::DistinctBaseParamSet());
    // Without -o the same bytes go to stdout; the run with -o printed nothing there.
    const ToolRun toStdout = Run({"pull", "base"});
    ASSERT_EQ(toStdout.status, 0) << toStdout.err;
    EXPECT_EQ(toStdout.out, ReadFileBytes(Path("base.kvlm")));
    EXPECT_EQ(toFile.out, "");

    // The rover's factory page, as the simulator documents it.
    ASSERT_EQ(Run({"pull", "rover", "--com=23", "-o", Path("rover.kvlr")}).status, 0);
    // These are the exact bytes of the rover's untouched page: the [Param] header, CRLF endings,
    // and hex addresses of eight digits with no prefix.
    EXPECT_EQ(ReadFileBytes(Path("rover.kvlr")),
              "[Param]\r\nm_combo_radio_type=0\r\nm_self_ip_addr=C0A8010B\r\nm_dest_ip_addr=C0A8010A\r\n");
    rover::core::RoverParams params;
    // Reading the file back shows that the rover's own parser accepts what pull wrote.
    ASSERT_TRUE(rover::core::ReadParamFile(Path("rover.kvlr"), params));
    EXPECT_EQ(params, RoverParamsIn(rover));
}

TEST_F(ParamsSimTest, PushChangesExactlyTheKeysTheFileHolds) {
    SimulatedDevice base(SimKind::Base, On(21));
    SimulatedDevice rover(SimKind::Rover, On(23));
    ASSERT_TRUE(base.Start());
    ASSERT_TRUE(rover.Start());
    StoreInDevice(base, test_sets::DistinctBaseParamSet());
    StoreInDevice(rover, test_sets::DistinctRoverParams());

    // The file holds only three keys; every other key on the device has to keep its stored value.
    const std::string partial =
        Write("partial.kvlm",
              "[Param]\r\nm_edit_sbus_ch_trim_pct[5]=-100\r\nm_combo_joystick_mode=0\r\n"
              "m_self_ip_addr=0A000001\r\n");
    const ToolRun push = Run({"push", "base", partial});
    ASSERT_EQ(push.status, 0) << push.err;
    // The changes print in the tool's key order, not the file's: the trim entry comes first in the
    // file but last here. Addresses print dotted.
    EXPECT_EQ(push.out,
              "m_combo_joystick_mode: 3 -> 0\n"
              "m_self_ip_addr: 192.168.1.10 -> 10.0.0.1\n"
              "m_edit_sbus_ch_trim_pct[5]: -3 -> -100\n");
    // The expected set is the stored set with just these three keys changed, so a push that
    // touched any other key fails the comparison.
    base::core::BaseParamSet expected = test_sets::DistinctBaseParamSet();
    expected.m_combo_joystick_mode = 0;
    expected.m_self_ip_addr = 0x0A000001;
    expected.m_edit_sbus_ch_trim_pct[5] = -100;
    EXPECT_EQ(BaseSetIn(base), expected);

    // This push uses the two-word --com form, a lower-case section, an upper-case key, spaces
    // round '=', LF endings and a 0x prefix, and all of these are accepted.
    const ToolRun roverPush =
        Run({"push", "rover", "--com", "23", Write("target.kvlr", "[param]\nM_DEST_IP_ADDR = 0x0a000002\n")});
    ASSERT_EQ(roverPush.status, 0) << roverPush.err;
    EXPECT_EQ(roverPush.out, "m_dest_ip_addr: 192.168.1.20 -> 10.0.0.2\n");
    EXPECT_EQ(RoverParamsIn(rover), (rover::core::RoverParams{1, 0xC0A8010A, 0x0A000002}));

    // A file the device already matches: nothing to send.
    const size_t uploads = base.Log().PageCount(0x01);
    // After the first push the device already holds every key in partial, so there is no
    // difference left to print.
    const ToolRun again = Run({"push", "base", partial});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, "");
    EXPECT_EQ(base.Log().PageCount(0x01), uploads);
}

TEST_F(ParamsSimTest, DryRunPrintsTheChangesAndUploadsNothing) {
    SimulatedDevice base(SimKind::Base, On(21));
    ASSERT_TRUE(base.Start());
    StoreInDevice(base, test_sets::DistinctBaseParamSet());
    const ToolRun dryRun =
        Run({"push", "--dry-run", "base", Write("one.kvlm", "[Param]\nm_check_sbus_ch_rev[2]=1\n")});
    EXPECT_EQ(dryRun.status, 0) << dryRun.err;
    // The change prints just as a real push would print it.
    EXPECT_EQ(dryRun.out, "m_check_sbus_ch_rev[2]: 0 -> 1\n");
    // No 0x01 page reached the device, and its set is unchanged.
    EXPECT_EQ(base.Log().PageCount(0x01), 0u);
    EXPECT_EQ(BaseSetIn(base), test_sets::DistinctBaseParamSet());
}

TEST_F(ParamsSimTest, AnInvalidFileIsRefusedBeforeThePortOpens) {
    SimulatedDevice base(SimKind::Base, On(21));
    ASSERT_TRUE(base.Start());
    // Each case gives a file name, its text, and the expected messages without the folder prefix.
    const struct {
        const char* name;
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"range.kvlm",
         "[Param]\nm_edit_sbus_ch_trim_pct[3]=126\nm_combo_joystick_mode=4\nm_edit_sbus_ch_min_pct[0]=-1\n"
         "m_combo_radio_type=-1\nm_check_usbhid_switch=2\nm_edit_base_aux_com_baud=-7\n",
         {"range.kvlm: m_combo_joystick_mode=4: allowed 0 to 3 (Japan, USA, China, reverse Japan)",
          "range.kvlm: m_check_usbhid_switch=2: allowed 0 to 1",
          "range.kvlm: m_combo_radio_type=-1: allowed 0 to 1 (LC6600, CX670X)",
          "range.kvlm: m_edit_sbus_ch_min_pct[0]=-1: allowed 0 to 150",
          "range.kvlm: m_edit_sbus_ch_trim_pct[3]=126: allowed -125 to 125",
          "range.kvlm refused: nothing was sent"}},
        {"junk.kvlm",
         "[Param]\nm_edit_sbus_ch_max_pct[1]=12abc\nm_self_ip_addr=192.168.1.1\n",
         {"junk.kvlm: m_edit_sbus_ch_max_pct[1]=12abc: not a whole decimal number of 32 bits",
          "junk.kvlm: m_self_ip_addr=192.168.1.1: not an address of up to eight hexadecimal digits"}},
        {"unknown.kvlm",
         "[Param]\nm_edit_sbus_ch_trim_pct[16]=0\n",
         {"unknown.kvlm: 'm_edit_sbus_ch_trim_pct[16]' is no key of the remote controller's"}},
        {"rover.kvlr",
         "[Param]\nm_combo_radio_type=1\n",
         {"rover.kvlr: a rover's parameter file, not a remote controller's (*.kvlm)"}},
        {"settings.kvlm",
         "[Settings]\nMAIN_VID=0403\n",
         {"settings.kvlm: no [Param] section: not a parameter file"}},
    };
    // Only the range case ends with the line saying nothing was sent; the other faults stop at
    // their own message. In the range case the messages follow the tool's key order, not the
    // file's.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = Write(c.name, c.text);
        const ToolRun push = Run({"push", "base", file});
        EXPECT_EQ(push.status, 3);
        std::string expected;
        for (const std::string& line : c.lines)
            expected += "kivrel-params push: " + folder.Path().string() + "/" + line + "\n";
        EXPECT_EQ(push.err, expected);
    }
    const ToolRun missing = Run({"push", "base", Path("none.kvlm")});
    // A file that cannot be read gets the same status 3, followed by the system's error text.
    EXPECT_EQ(missing.status, 3);
    EXPECT_EQ(missing.err,
              "kivrel-params push: " + Path("none.kvlm") + ": cannot be read: No such file or directory\n");
    // Across all these runs the device's log holds no traffic at all.
    EXPECT_EQ(base.Log().TotalCount(), 0u);
}

// The device takes the first upload page and is pulled out before it answers; put back, it takes
// the same push.
TEST_F(ParamsSimTest, APushCutByAnUnplugEndsWith5AndTheNextPushSucceeds) {
    SimulatedDevice base(SimKind::Base, On(21));
    ASSERT_TRUE(base.Start());
    base::core::BaseParamSet wanted = test_sets::DistinctBaseParamSet();
    ASSERT_TRUE(base::core::WriteParamFile(Path("wanted.kvlm"), wanted));
    // From the first 0x01 page on, the device stays silent, so the push is left waiting. The 60 s
    // timeout lets the unplug, not the timeout, end it.
    base.Faults().SetSilentFromPage(0x01);

    // The push runs on its own thread because it blocks until the device goes away. Only one run
    // is in flight, as the stderr capture needs.
    auto cut = std::async(std::launch::async, [&] {
        return Run({"push", "--timeout=60", "base", Path("wanted.kvlm")});
    });
    // The unplug waits until a page has arrived, so the cut falls in the middle of the upload
    // rather than before it.
    ASSERT_TRUE(WaitUntil([&] { return base.Log().PageCount(0x01) > 0; }, 30s));
    base.Unplug();
    // A push that ended only by its 60 s timeout would come too late for this 30 s wait.
    ASSERT_EQ(cut.wait_for(30s), std::future_status::ready);
    const ToolRun first = cut.get();
    EXPECT_EQ(first.status, 5);
    EXPECT_NE(first.err.find("kivrel-params push: the port of the remote controller was lost (unplugged?)\n"),
              std::string::npos)
        << first.err;

    // With silence cleared, the device starts again and the second push uses the default timeout.
    base.Faults().SetSilent(false);
    ASSERT_TRUE(base.Start());
    const ToolRun second = Run({"push", "base", Path("wanted.kvlm")});
    EXPECT_EQ(second.status, 0) << second.err;
    // The full wanted set reaches the device, so the cut push left nothing that blocks a later
    // full push.
    EXPECT_EQ(BaseSetIn(base), wanted);
}

TEST_F(ParamsSimTest, ADeviceThatStopsAnsweringEndsWith5) {
    SimulatedDevice rover(SimKind::Rover, On(23));
    ASSERT_TRUE(rover.Start());
    rover.Faults().SetSilent(true);
    // A 0.3 s timeout keeps the test short, and the message repeats the value as it was given.
    const ToolRun pull = Run({"pull", "rover", "--com=23", "--timeout=0.3"});
    EXPECT_EQ(pull.status, 5);
    EXPECT_EQ(pull.err, "kivrel-params pull: the rover did not answer within 0.3 s\n");
    // A pull that fails writes nothing to stdout.
    EXPECT_EQ(pull.out, "");
}

}  // namespace

}  // namespace kivrel::params

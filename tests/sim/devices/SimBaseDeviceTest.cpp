/*
 * Checks the simulated base device through its Answer method, using sealed base requests from the
 * shared test frames and comparing the replies byte for byte or field by field. Status pages 0x21
 * and 0x22 are tested with animation off so that the values hold still. Parameter pages 0x01 to
 * 0x04 are uploaded, and read back as 0x11 to 0x14. A command rides in each request and its result
 * returns in reply byte 2, with bit 7 set on failure. Failure scripting, the failure fraction, the
 * request log and the animated status are each probed through the device's own accessors.
 */
#include <gtest/gtest.h>

#include <set>

#include "sim/devices/SimBaseDevice.h"
#include "tests/sim/devices/AskSimDevice.h"
#include "tests/support/TestFrames.h"

namespace kivrel::sim::devices {

using namespace kivrel::tests::support;

using namespace test_frames;

namespace {

// Copies a parameter page into a vector so it can be compared with the payload vectors these tests
// build.
std::vector<uint8_t> Page(const SimBaseDevice::Page& page) { return {page.begin(), page.end()}; }

}  // namespace

TEST(SimBaseDevice, StatusPage1ReplyByteForByte) {
    SimBaseDevice device;
    // With animation off, the status set below is reported as given instead of drifting between
    // requests.
    device.SetAnimated(false);
    SimBaseStatus status;
    status.masterHardware = 3;
    status.masterFirmware = 13;
    status.masterErrors = 0x03;
    status.slaveHardware = 2;
    status.slaveFirmware = 20;
    status.slaveErrors = 0x02;
    status.chargeMillivolts = 5000;
    status.batteryMillivolts = 12345;
    status.linkQuality = 87;
    status.buttons = 0x2041;
    device.SetStatus(status);

    // The header is 0x5A 0xEC, then result 0x00 and page 0x21, then the fields with multi-byte
    // values low byte first. For example, 5000 = 0x1388 gives 0x88 0x13, 12345 = 0x3039 gives 0x39
    // 0x30, 87 is 0x57, and buttons 0x2041 gives 0x41 0x20.
    std::vector<uint8_t> expected = {0x5A, 0xEC, 0x00, 0x21, 0x03, 0x0D, 0x03, 0x02, 0x14,
                                     0x02, 0x88, 0x13, 0x39, 0x30, 0x57, 0x41, 0x20};
    // Replies are 54 bytes long. Payload bytes past the last field are zero, and Seal finishes the
    // frame so it matches a sealed reply.
    expected.resize(54, 0x00);
    Seal(expected);
    EXPECT_EQ(Ask(device, SealedBaseRequest(0, 0, 0x21)), expected);
}

TEST(SimBaseDevice, StatusPage2ReplyByteForByte) {
    SimBaseDevice device;
    device.SetAnimated(false);
    SimBaseStatus status;
    status.raw = {-1000, 0, 1, 2048, 4095, -1};
    status.calibrated = {1000, -1000, 0, 500, -500, 7};
    status.channels = {-100, 100, 0, 1, -1, 50};
    device.SetStatus(status);

    // Raw and calibrated values are 16-bit little-endian: -1000 = 0xFC18 gives 0x18 0xFC, 4095
    // gives 0xFF 0x0F, and 1000 gives 0xE8 0x03. The six channels follow as single signed bytes:
    // -100 is 0x9C, 100 is 0x64 and 50 is 0x32.
    std::vector<uint8_t> expected = {0x5A, 0xEC, 0x00, 0x22, 0x18, 0xFC, 0x00, 0x00, 0x01, 0x00, 0x00, 0x08,
                                     0xFF, 0x0F, 0xFF, 0xFF, 0xE8, 0x03, 0x18, 0xFC, 0x00, 0x00, 0xF4, 0x01,
                                     0x0C, 0xFE, 0x07, 0x00, 0x9C, 0x64, 0x00, 0x01, 0xFF, 0x32};
    expected.resize(54, 0x00);
    Seal(expected);
    EXPECT_EQ(Ask(device, SealedBaseRequest(0, 0, 0x22)), expected);
}

TEST(SimBaseDevice, DownloadGivesFactoryPagesUntilSomethingIsUploaded) {
    SimBaseDevice device;
    // With no upload yet, page 0x11 returns the factory general page.
    const std::vector<uint8_t> reply = Ask(device, SealedBaseRequest(0, 0, 0x11));
    ASSERT_EQ(reply.size(), 54u);
    EXPECT_TRUE(CrcGood(reply));
    EXPECT_EQ(reply[0], 0x5A);
    EXPECT_EQ(reply[1], 0xEC);
    EXPECT_EQ(reply[2], 0x00);
    EXPECT_EQ(reply[3], 0x11);
    // The payload starts at reply byte 4, so payload offset n is reply[4 + n].
    EXPECT_EQ(reply[4 + 2], 2) << "stick mode USA, sent as index + 1";
    EXPECT_EQ(reply[4 + 5], 0x00);  // 115200 = 0x0001C200, low byte first
    EXPECT_EQ(reply[4 + 6], 0xC2);
    EXPECT_EQ(reply[4 + 7], 0x01);
    EXPECT_EQ(reply[4 + 13 + 15], 15) << "channel 15 driven by source 15";

    const std::vector<uint8_t> video = Ask(device, SealedBaseRequest(0, 0, 0x14));
    const std::vector<uint8_t> addresses = {0x0A, 0x01, 0xA8, 0xC0, 0x14, 0x01, 0xA8, 0xC0};
    // Compares payload offsets 1 to 8 of the video-link page, which is reply bytes 5 to 12, with
    // their factory values.
    EXPECT_EQ(std::vector<uint8_t>(video.begin() + 5, video.begin() + 13), addresses);
}

TEST(SimBaseDevice, UploadedPagesComeBackOnDownloadAsTheyWereSent) {
    SimBaseDevice device;
    // Bytes that belong to each page: general 45, travel 48, failsafe 48, video link 9.
    const size_t pageBytes[4] = {45, 48, 48, 9};
    for (uint8_t page = 1; page <= 4; ++page) {
        // Each page gets a different start byte (0x41, 0x81, 0xC1, 0x01), so a page stored in the
        // wrong slot would show.
        const std::vector<uint8_t> sent = Pattern(static_cast<uint8_t>(page * 0x40 + 1), 48);
        const std::vector<uint8_t> ack = Ask(device, SealedBaseRequest(0, 0, page, sent));
        EXPECT_EQ(ack[3], page);
        EXPECT_TRUE(CrcGood(ack));
    }
    for (uint8_t page = 1; page <= 4; ++page) {
        SCOPED_TRACE(page);
        std::vector<uint8_t> expected = Pattern(static_cast<uint8_t>(page * 0x40 + 1), 48);
        // Bytes past a page's own length are not kept and come back as zero. For example, the
        // video-link page keeps 9 of its 48 bytes.
        std::fill(expected.begin() + static_cast<std::ptrdiff_t>(pageBytes[page - 1]), expected.end(), 0);
        const std::vector<uint8_t> reply =
            Ask(device, SealedBaseRequest(0, 0, static_cast<uint8_t>(0x10 + page)));
        EXPECT_EQ(reply[3], 0x10 + page);
        EXPECT_EQ(ReplyPayload(reply), expected);
        // ParamPage must hold exactly what the download reported.
        EXPECT_EQ(Page(device.ParamPage(page)), expected);
    }
}

TEST(SimBaseDevice, KeepsAStickModeOfZeroAsSent) {
    // The program sends an unselected stick mode as 0; the device stores the byte, not a guess.
    SimBaseDevice device;
    // Starting from the factory general page means only the two changed bytes differ from what the
    // device already holds.
    std::vector<uint8_t> general = Page(SimBaseDevice::DefaultParamPage(1));
    general[2] = 0x00;
    general[13] = 0xFF;  // an unselected channel source
    Ask(device, SealedBaseRequest(0, 0, 0x01, general));
    const std::vector<uint8_t> reply = Ask(device, SealedBaseRequest(0, 0, 0x11));
    EXPECT_EQ(reply[4 + 2], 0x00);
    EXPECT_EQ(reply[4 + 13], 0xFF);
}

TEST(SimBaseDevice, EveryRequestCarryingACommandGetsItsResult) {
    struct Case {
        uint8_t command;
        uint16_t argument;
        uint8_t result;
    };
    // Commands 1 to 6 answer with their own number. For 0x03, the argument must lie between 9000
    // and 15000 inclusive, so 8999 and 15001 give 0x83, with bit 7 set. No command and the other
    // codes listed here give 0x00.
    const Case cases[] = {
        {0x00, 0, 0x00},     {0x01, 0, 0x01},    {0x02, 0, 0x02},     {0x03, 12000, 0x03}, {0x03, 9000, 0x03},
        {0x03, 15000, 0x03}, {0x03, 8999, 0x83}, {0x03, 15001, 0x83}, {0x04, 0, 0x04},     {0x05, 0, 0x05},
        {0x06, 0, 0x06},     {0x07, 0, 0x00},    {0x81, 0, 0x00},     {0xFF, 0, 0x00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "command " << int(c.command) << " argument " << c.argument);
        // A fresh device per case keeps the command counts of earlier cases out of the check
        // below. That count includes failed and out-of-range repeats.
        SimBaseDevice device;
        // The program repeats a command until it sees the result: each repeat is answered.
        for (int repeat = 0; repeat < 2; ++repeat) {
            const std::vector<uint8_t> reply = Ask(device, SealedBaseRequest(c.command, c.argument, 0x21));
            EXPECT_EQ(reply[2], c.result);
            EXPECT_EQ(reply[3], 0x21);
        }
        EXPECT_EQ(device.Log().CommandCount(c.command), 2u);
    }
}

TEST(SimBaseDevice, ParameterResetRestoresTheFactoryPages) {
    SimBaseDevice device;
    for (uint8_t page = 1; page <= 4; ++page) Ask(device, SealedBaseRequest(0, 0, page, Pattern(0x33, 48)));
    // This guard makes sure the reset has something to undo; otherwise the checks below would
    // prove nothing.
    ASSERT_NE(device.ParamPage(2), SimBaseDevice::DefaultParamPage(2));

    // The reset runs before the page, so a download asked for with it carries the factory values.
    const std::vector<uint8_t> reply = Ask(device, SealedBaseRequest(0x01, 0, 0x11));
    EXPECT_EQ(reply[2], 0x01);
    EXPECT_EQ(ReplyPayload(reply), Page(SimBaseDevice::DefaultParamPage(1)));
    for (int page = 1; page <= 4; ++page)
        EXPECT_EQ(device.ParamPage(page), SimBaseDevice::DefaultParamPage(page));
    // Only the one successful reset is counted.
    EXPECT_EQ(device.SucceededCount(0x01), 1u);
}

TEST(SimBaseDevice, ScriptedFailureAnswersWithBit7AndLeavesTheParametersAlone) {
    SimBaseDevice device;
    // Page 2 now differs from the factory values, so a reset would be visible.
    Ask(device, SealedBaseRequest(0, 0, 0x02, Pattern(0x10, 48)));
    device.ScriptCommandFailures(0x01, 1);

    EXPECT_EQ(Ask(device, SealedBaseRequest(0x01, 0, 0x21))[2], 0x81);
    EXPECT_EQ(Page(device.ParamPage(2)), Pattern(0x10, 48)) << "a failed reset resets nothing";
    EXPECT_EQ(Ask(device, SealedBaseRequest(0x01, 0, 0x21))[2], 0x01) << "the script is used up";
    EXPECT_EQ(device.ParamPage(2), SimBaseDevice::DefaultParamPage(2));
}

TEST(SimBaseDevice, FailureFractionOneFailsEveryKnownCommand) {
    SimBaseDevice device;
    // A fraction of 1.0 fails each of commands 1 to 6. The argument 12000 is in range for 0x03, so
    // only the fraction fails it. A zero calibration afterwards shows the failed 0x03 changed
    // nothing.
    device.SetCommandFailureFraction(1.0);
    for (uint8_t command = 1; command <= 6; ++command) {
        EXPECT_EQ(Ask(device, SealedBaseRequest(command, 12000, 0x21))[2], command | 0x80);
    }
    EXPECT_EQ(Ask(device, SealedBaseRequest(0, 0, 0x21))[2], 0x00) << "no command, no result";
    EXPECT_EQ(device.VoltageCalibration(), 0u);
}

TEST(SimBaseDevice, CalibrationsChangeWhatTheDeviceReports) {
    SimBaseDevice device;
    device.SetAnimated(false);
    // 11500 lies inside the accepted 9000 to 15000 range, so the calibration is taken and the
    // status reports it.
    Ask(device, SealedBaseRequest(0x03, 11500, 0x21));
    EXPECT_EQ(device.VoltageCalibration(), 11500);
    const std::vector<uint8_t> reply = Ask(device, SealedBaseRequest(0, 0, 0x21));
    EXPECT_EQ(reply[12], 0xEC);  // 11500 = 0x2CEC, battery voltage at bytes 12-13
    EXPECT_EQ(reply[13], 0x2C);

    Ask(device, SealedBaseRequest(0x05, 0, 0x21));
    EXPECT_TRUE(device.TravelCalibrationRunning());
    Ask(device, SealedBaseRequest(0x06, 0, 0x21));
    EXPECT_FALSE(device.TravelCalibrationRunning());
    EXPECT_EQ(Ask(device, SealedBaseRequest(0x06, 0, 0x21))[2], 0x06) << "a repeated stop after a lost reply";
}

TEST(SimBaseDevice, IgnoresRequestsItCannotTrust) {
    SimBaseDevice device;
    std::vector<uint8_t> badCrc = SealedBaseRequest(0x01, 0, 0x11);
    // Flipping a bit in byte 55 spoils the check, so the device gives no reply and the reset
    // inside is not run.
    badCrc[55] ^= 0x01;
    EXPECT_FALSE(device.Answer(badCrc).has_value());
    std::vector<uint8_t> reply = SealedBaseRequest(0, 0, 0x21);
    // After resealing, the check passes, but a frame with a reply's sync byte is still not
    // answered.
    reply[0] = 0x5A;  // a reply frame's sync byte
    Seal(reply);
    EXPECT_FALSE(device.Answer(reply).has_value());
    EXPECT_FALSE(device.Answer(SealedRoverRequest(0, 0x21)).has_value()) << "wrong length";

    // Only the bad-check frame counts as a bad CRC, and none of the three is logged as a request.
    EXPECT_EQ(device.Log().BadCrcCount(), 1u);
    EXPECT_EQ(device.Log().TotalCount(), 0u);
    EXPECT_EQ(device.ParamPage(1), SimBaseDevice::DefaultParamPage(1)) << "the bad reset did not run";
}

TEST(SimBaseDevice, EchoesAPageItDoesNotKnowWithAnEmptyPayload) {
    SimBaseDevice device;
    // An unknown page is echoed with 48 zero bytes and a good check. The uploaded pattern is not
    // stored.
    const std::vector<uint8_t> reply = Ask(device, SealedBaseRequest(0, 0, 0x35, Pattern(1, 48)));
    EXPECT_EQ(reply[3], 0x35);
    EXPECT_EQ(ReplyPayload(reply), std::vector<uint8_t>(48, 0));
    EXPECT_TRUE(CrcGood(reply));
}

TEST(SimBaseDevice, LogsTheRequestBytes) {
    SimBaseDevice device;
    const std::vector<uint8_t> first = SealedBaseRequest(0, 0, 0x21);
    const std::vector<uint8_t> second = SealedBaseRequest(0x04, 0, 0x22);
    Ask(device, first);
    Ask(device, second);
    Ask(device, first);
    EXPECT_EQ(device.Log().TotalCount(), 3u);
    EXPECT_EQ(device.Log().PageCount(0x21), 2u);
    EXPECT_EQ(device.Log().PageCount(0x22), 1u);
    EXPECT_EQ(device.Log().CommandCount(0x04), 1u);
    // The last request is the third one sent, which repeats the first. Page 0x11 was never asked
    // for, so it has no last request.
    EXPECT_EQ(device.Log().LastRequest(), first);
    EXPECT_EQ(device.Log().LastRequestOfPage(0x22), second);
    EXPECT_FALSE(device.Log().LastRequestOfPage(0x11).has_value());
    EXPECT_EQ(device.Log().Requests(), (std::vector<std::vector<uint8_t>>{first, second, first}));
}

TEST(SimBaseDevice, StatusMovesWhileVersionsAndErrorBitsStay) {
    SimBaseDevice device(7);
    SimBaseStatus start = device.Status();
    start.masterErrors = 0x11;
    start.slaveErrors = 0x02;
    device.SetStatus(start);

    std::set<uint16_t> batteries;
    std::set<uint16_t> buttons;
    std::set<int16_t> sticks;
    std::set<uint8_t> qualities;
    // Across 2000 animated steps, the version and error bytes must stay fixed. Battery readings
    // must stay between 10800 and 12600, buttons must take exactly 14 distinct values, the first
    // stick must reach both -1000 and 1000, and link quality must stay between 60 and 100.
    for (int step = 0; step < 2000; ++step) {
        const std::vector<uint8_t> reply = Ask(device, SealedBaseRequest(0, 0, 0x21));
        ASSERT_EQ(reply[4], start.masterHardware);
        ASSERT_EQ(reply[5], start.masterFirmware);
        ASSERT_EQ(reply[6], 0x11);
        ASSERT_EQ(reply[9], 0x02);
        batteries.insert(static_cast<uint16_t>(reply[12] | reply[13] << 8));
        qualities.insert(reply[14]);
        buttons.insert(static_cast<uint16_t>(reply[15] | reply[16] << 8));
        sticks.insert(device.Status().calibrated[0]);
    }
    EXPECT_GT(batteries.size(), 100u);
    EXPECT_GE(*batteries.begin(), 10800);
    EXPECT_LE(*batteries.rbegin(), 12600);
    EXPECT_EQ(buttons.size(), 14u) << "each shown button pressed in turn";
    EXPECT_EQ(*sticks.begin(), -1000);
    EXPECT_EQ(*sticks.rbegin(), 1000);
    EXPECT_GT(qualities.size(), 1u);
    EXPECT_GE(*qualities.begin(), 60);
    EXPECT_LE(*qualities.rbegin(), 100);
    EXPECT_NE(device.Status().chargeMillivolts, 0) << "drained to empty after 1800 steps, now charging";
}

TEST(SimBaseDevice, StatusStandsStillWhenNotAnimated) {
    SimBaseDevice device;
    device.SetAnimated(false);
    const std::vector<uint8_t> first = Ask(device, SealedBaseRequest(0, 0, 0x21));
    // A hundred requests between the first reply and the last show that nothing moves when
    // animation is off.
    for (int i = 0; i < 100; ++i) Ask(device, SealedBaseRequest(0, 0, 0x21));
    EXPECT_EQ(Ask(device, SealedBaseRequest(0, 0, 0x21)), first);
}

}  // namespace kivrel::sim::devices

/*
 * Drives SimRoverDevice with sealed rover request frames through Ask and checks the replies byte
 * for byte. It covers the status page, the parameter page that an upload on page 0x01 replaces and
 * page 0x11 reads back, and command results under scripted or fractional failures. A reset command
 * restores the factory page only when it succeeds. A frame whose CRC check fails gets no reply and
 * is only counted in the log.
 */
#include <gtest/gtest.h>

#include "sim/devices/SimRoverDevice.h"
#include "tests/sim/devices/AskSimDevice.h"
#include "tests/support/TestFrames.h"

namespace kivrel::sim::devices {

using namespace kivrel::tests::support;

using namespace test_frames;

namespace {

// Copies the page into a vector so it compares directly with the payload vectors used here.
std::vector<uint8_t> Bytes(const SimRoverDevice::Page& page) { return {page.begin(), page.end()}; }

}  // namespace

TEST(SimRoverDevice, StatusReplyByteForByte) {
    SimRoverDevice device;
    device.SetStatus({1, 23, 0x05});
    // The payload's first three bytes carry the status values (23 is 0x17) and the rest stays
    // zero; Seal then completes the frame in place.
    std::vector<uint8_t> expected = {0xF3, 0xC7, 0x00, 0x21, 0x01, 0x17, 0x05, 0, 0, 0, 0, 0, 0, 0, 0};
    Seal(expected);
    EXPECT_EQ(Ask(device, SealedRoverRequest(0, 0x21)), expected);
}

TEST(SimRoverDevice, FactoryPageUntilAnUploadThenTheUploadAsSent) {
    SimRoverDevice device;
    std::vector<uint8_t> factory = {0xF3, 0xC7, 0x00, 0x11, 0x00, 0x0B, 0x01, 0xA8,
                                    0xC0, 0x0A, 0x01, 0xA8, 0xC0, 0,    0};
    Seal(factory);
    EXPECT_EQ(Ask(device, SealedRoverRequest(0, 0x11)), factory);

    // Radio type -1 goes out as 0xFF and is kept as such; module 10.0.0.2, target 192.168.1.10.
    const std::vector<uint8_t> page = {0xFF, 0x02, 0x00, 0x00, 0x0A, 0x0A, 0x01, 0xA8, 0xC0};
    const std::vector<uint8_t> ack = Ask(device, SealedRoverRequest(0, 0x01, page));
    // An upload is answered on page 0x01, with a CRC that checks.
    EXPECT_EQ(ack[3], 0x01);
    EXPECT_TRUE(CrcGood(ack));
    const std::vector<uint8_t> reply = Ask(device, SealedRoverRequest(0, 0x11));
    EXPECT_EQ(reply[3], 0x11);
    EXPECT_EQ(ReplyPayload(reply), page);
    EXPECT_EQ(Bytes(device.ParamPage()), page);
}

TEST(SimRoverDevice, PayloadOfOtherPagesIsNotStored) {
    SimRoverDevice device;
    Ask(device, SealedRoverRequest(0, 0x21, Pattern(0x50, 9)));
    Ask(device, SealedRoverRequest(0, 0x11, Pattern(0x60, 9)));
    // Payloads sent with pages 0x21 and 0x11 leave the parameter page at its factory value; only
    // an upload on page 0x01 replaces it.
    EXPECT_EQ(device.ParamPage(), SimRoverDevice::DefaultParamPage());
}

TEST(SimRoverDevice, CommandsAnswerWithTheirResults) {
    struct Case {
        uint8_t command;
        bool fail;
        uint8_t result;
    };
    // Successful commands 0x01 and 0x02 answer with their own number, and failed ones set the top
    // bit (0x81, 0x82); 0x00, 0x03 and 0x82 all answer 0x00.
    const Case cases[] = {
        {0x00, false, 0x00}, {0x01, false, 0x01}, {0x02, false, 0x02}, {0x01, true, 0x81},
        {0x02, true, 0x82},  {0x03, false, 0x00}, {0x82, false, 0x00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "command " << int(c.command) << (c.fail ? " failing" : ""));
        // A fresh device per case, so a scripted failure cannot carry over into the next case.
        SimRoverDevice device;
        if (c.fail) device.ScriptCommandFailures(c.command, 1);
        const std::vector<uint8_t> reply = Ask(device, SealedRoverRequest(c.command, 0x21));
        EXPECT_EQ(reply[2], c.result);
        EXPECT_EQ(reply[3], 0x21);
    }
}

TEST(SimRoverDevice, ParameterResetRestoresTheFactoryPageUnlessItFails) {
    SimRoverDevice device;
    Ask(device, SealedRoverRequest(0, 0x01, Pattern(0x70, 9)));
    // A fraction of 1.0 fails every command, so the reset answers 0x81 and the uploaded page
    // survives.
    device.SetCommandFailureFraction(1.0);
    EXPECT_EQ(Ask(device, SealedRoverRequest(0x01, 0x21))[2], 0x81);
    EXPECT_EQ(Bytes(device.ParamPage()), Pattern(0x70, 9));

    device.SetCommandFailureFraction(0.0);
    EXPECT_EQ(Ask(device, SealedRoverRequest(0x01, 0x21))[2], 0x01);
    EXPECT_EQ(device.ParamPage(), SimRoverDevice::DefaultParamPage());
    // Only the successful reset is counted; the failed one before it is not.
    EXPECT_EQ(device.SucceededCount(0x01), 1u);
}

TEST(SimRoverDevice, IgnoresABadCrcAndCountsIt) {
    SimRoverDevice device;
    std::vector<uint8_t> request = SealedRoverRequest(0x01, 0x11);
    // Swapping two bytes near the end breaks the CRC check; the ASSERT_NE rules out equal bytes,
    // which would leave the frame unchanged.
    std::swap(request[13], request[14]);
    ASSERT_NE(request[13], request[14]);
    EXPECT_FALSE(device.Answer(request).has_value());
    EXPECT_EQ(device.Log().BadCrcCount(), 1u);
    EXPECT_EQ(device.SucceededCount(0x01), 0u);
}

}  // namespace kivrel::sim::devices

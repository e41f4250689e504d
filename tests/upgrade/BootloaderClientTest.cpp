// The bootloader client against request bytes written out here from AN3155, on a real pty.
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "platform/os/Event.h"
#include "platform/os/SerialDevice.h"
#include "tests/upgrade/ScriptedDevice.h"
#include "upgrade/BootloaderClient.h"

namespace kivrel::upgrade {

using namespace kivrel::tests::support;

namespace {

using Result = BootloaderClient::Result;
using namespace std::chrono_literals;

class BootloaderClientTest : public testing::Test {
protected:
    // The client talks to the pty's slave end at 115200 baud without parity, while the test plays
    // the device on the master side.
    void SetUp() override {
        ASSERT_TRUE(stop.Create());
        ASSERT_EQ(device.Open(pty.SlavePath()), 0);
        ASSERT_EQ(device.Configure({115200, platform::os::SerialParity::None}), 0);
    }

    // Runs call on a thread of its own while the test plays the device.
    template <class Call>
    Result Exchange(Call call, const std::vector<ScriptStep>& script) {
        // The call starts first, so it is already sending and waiting while PlayScript checks what
        // it sends and answers step by step; get() then returns its result.
        auto result = std::async(std::launch::async, call);
        PlayScript(pty, script);
        return result.get();
    }

    PtyPair pty;
    platform::os::Event stop;
    platform::os::SerialDevice device;
    // Declared after device and stop, so both are constructed before the client receives them.
    BootloaderClient client{device, stop};
};

TEST_F(BootloaderClientTest, CommandsSendTheBytesOfTheApplicationNote) {
    BootloaderClient::Commands commands;
    // A lone 0x7F answered with 0x79 completes the sync; each command below is its code followed
    // by its complement, such as 0x31 0xCE, each pair summing to 0xFF.
    EXPECT_EQ(Exchange([&] { return client.Sync(500ms); }, {{{0x7F}, {0x79}}}), Result::Ok);
    // The Get reply is an ack, a count of 0x0B, then twelve bytes (one more than the count):
    // version 0x31 and eleven command codes, with 0x43 present and 0x44 absent. A closing ack ends
    // it.
    EXPECT_EQ(
        Exchange([&] { return client.Get(commands); }, {{{0x00, 0xFF},
                                                         {0x79, 0x0B, 0x31, 0x00, 0x01, 0x02, 0x11, 0x21,
                                                          0x31, 0x43, 0x63, 0x73, 0x82, 0x92, 0x79}}}),
        Result::Ok);
    EXPECT_EQ(commands.version, 0x31);
    EXPECT_TRUE(commands.erase);
    EXPECT_FALSE(commands.extendedErase);
    EXPECT_TRUE(commands.getId && commands.read && commands.write && commands.go);

    uint16_t id = 0;
    // The id arrives as count 0x01, then two bytes high first, 0x04 0x10, giving 0x410.
    EXPECT_EQ(Exchange([&] { return client.GetId(id); }, {{{0x02, 0xFD}, {0x79, 0x01, 0x04, 0x10, 0x79}}}),
              Result::Ok);
    EXPECT_EQ(id, 0x410);

    const uint8_t data[4] = {0xDE, 0xAD, 0xBE, 0xEF};
    // The address goes high first and ends in its XOR, 0x08 ^ 0x00 ^ 0x01 ^ 0x00 = 0x09. The data
    // block starts with its length minus one, 0x03, and ends in the XOR of every byte before it,
    // 0x21.
    EXPECT_EQ(Exchange([&] { return client.WriteMemory(0x08000100, data, 4); },
                       {{{0x31, 0xCE}, {0x79}},
                        {{0x08, 0x00, 0x01, 0x00, 0x09}, {0x79}},
                        {{0x03, 0xDE, 0xAD, 0xBE, 0xEF, 0x21}, {0x79}}}),
              Result::Ok);

    uint8_t read[4] = {};
    // After the address, the read sends its length minus one and that byte's complement, 0x03
    // 0xFC; the ack is followed by the four data bytes.
    EXPECT_EQ(Exchange([&] { return client.ReadMemory(0x08000000, read, 4); },
                       {{{0x11, 0xEE}, {0x79}},
                        {{0x08, 0x00, 0x00, 0x00, 0x08}, {0x79}},
                        {{0x03, 0xFC}, {0x79, 0x01, 0x02, 0x03, 0x04}}}),
              Result::Ok);
    EXPECT_EQ(std::vector<uint8_t>(read, read + 4), (std::vector<uint8_t>{1, 2, 3, 4}));

    // The plain erase sends the page count minus one, the pages, and their XOR 0x01 ^ 0x00 ^ 0x01
    // = 0x00. The extended one below uses 16-bit fields high first and ends in 0x00 ^ 0x01 ^ 0x01
    // ^ 0x00 ^ 0x01 ^ 0xA2 = 0xA3.
    EXPECT_EQ(Exchange(
                  [&] {
                      return client.ErasePages({0, 1}, false, 1s);
                  },
                  {{{0x43, 0xBC}, {0x79}}, {{0x01, 0x00, 0x01, 0x00}, {0x79}}}),
              Result::Ok);
    EXPECT_EQ(Exchange(
                  [&] {
                      return client.ErasePages({0x100, 0x1A2}, true, 1s);
                  },
                  {{{0x44, 0xBB}, {0x79}}, {{0x00, 0x01, 0x01, 0x00, 0x01, 0xA2, 0xA3}, {0x79}}}),
              Result::Ok);
    EXPECT_EQ(Exchange([&] { return client.Go(0x08000000); },
                       {{{0x21, 0xDE}, {0x79}}, {{0x08, 0x00, 0x00, 0x00, 0x08}, {0x79}}}),
              Result::Ok);
    // Only the bytes the client sent count, not the replies: 1 + 2 + 2 + 13 + 9 + 6 + 9 + 7 = 49.
    EXPECT_EQ(client.BytesSent(), 1u + 2 + 2 + (2 + 5 + 6) + (2 + 5 + 2) + (2 + 4) + (2 + 7) + (2 + 5));
}

TEST_F(BootloaderClientTest, NackSilenceAndStrangeRepliesAreTold) {
    const uint8_t data[4] = {};
    // 0x1F after the command bytes gives Nack; 0x55, which is neither 0x79 nor 0x1F, gives
    // BadReply.
    EXPECT_EQ(Exchange([&] { return client.WriteMemory(0x08000000, data, 4); }, {{{0x31, 0xCE}, {0x1F}}}),
              Result::Nack);
    uint16_t id = 0;
    EXPECT_EQ(Exchange([&] { return client.GetId(id); }, {{{0x02, 0xFD}, {0x55}}}), Result::BadReply);
    // The device says nothing: the reply time-out ends the wait.
    EXPECT_EQ(Exchange([&] { return client.GetId(id); }, {{{0x02, 0xFD}, {}}}), Result::Timeout);
    // An already synced bootloader refuses the 0x7F as a command: still in sync.
    EXPECT_EQ(Exchange([&] { return client.Sync(500ms); }, {{{0x7F}, {0x1F}}}), Result::Ok);
}

TEST_F(BootloaderClientTest, StopEndsAWaitAtOnce) {
    uint16_t id = 0;
    auto result = std::async(std::launch::async, [&] { return client.GetId(id); });
    // Reading the two command bytes first ensures that GetId is waiting for its reply when the
    // stop comes.
    ASSERT_EQ(pty.ReadFromProgram(2), (std::vector<uint8_t>{0x02, 0xFD}));
    const auto stopped = std::chrono::steady_clock::now();
    stop.Set();
    EXPECT_EQ(result.get(), Result::Stopped);
    // Returning in well under half the reply time-out shows that the stop, not the time-out, ended
    // the wait.
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, BootloaderClient::kReplyTimeout / 2);
}

TEST_F(BootloaderClientTest, AStopMidCommandFinishesItSoTheDeviceIsNotLeftWaitingForData) {
    const uint8_t data[4] = {0xDE, 0xAD, 0xBE, 0xEF};
    auto result = std::async(std::launch::async, [&] { return client.WriteMemory(0x08000100, data, 4); });
    ASSERT_EQ(pty.ReadFromProgram(2), (std::vector<uint8_t>{0x31, 0xCE}));
    stop.Set();
    // The first step expects nothing more, since the command bytes were read above, and only acks
    // them; the remaining steps play out in full.
    PlayScript(pty, {{{}, {0x79}},
                     {{0x08, 0x00, 0x01, 0x00, 0x09}, {0x79}},
                     {{0x03, 0xDE, 0xAD, 0xBE, 0xEF, 0x21}, {0x79}}});
    // The begun write is done; the stop is noted, and no further command is begun.
    EXPECT_EQ(result.get(), Result::Ok);
    EXPECT_TRUE(client.StopRequested());
    EXPECT_EQ(client.Sync(500ms), Result::Stopped);
    uint16_t id = 0;
    EXPECT_EQ(client.GetId(id), Result::Stopped);
    // No byte reaches the pty within 100 ms, so the refused calls sent nothing.
    EXPECT_TRUE(pty.ReadFromProgram(1, 100ms).empty());
}

TEST_F(BootloaderClientTest, AnUnpluggedDeviceFailsThePort) {
    uint16_t id = 0;
    auto result = std::async(std::launch::async, [&] { return client.GetId(id); });
    ASSERT_EQ(pty.ReadFromProgram(2), (std::vector<uint8_t>{0x02, 0xFD}));
    // Closing the master end makes the slave fail under the waiting client.
    pty.CloseMaster();
    EXPECT_EQ(result.get(), Result::PortFailed);
}

}  // namespace

}  // namespace kivrel::upgrade

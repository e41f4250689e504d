// Waiting for a serial device's new input beside a stop event, as the port's reader does.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/os/Event.h"
#include "platform/os/SerialDevice.h"
#include "platform/os/WaitSet.h"
#include "tests/support/PtyPair.h"

namespace kivrel::platform::os {

using namespace std::chrono_literals;
using kivrel::tests::support::PtyPair;

namespace {

constexpr auto kArrival = 5s;     // bytes written reach the device's reader well within this
constexpr auto kSilence = 100ms;  // long enough to see that nothing is reported

class WaitSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(stop.Create());
        ASSERT_EQ(device.Open(pty.SlavePath()), 0);
    }
    void Send(const char* text) { ASSERT_TRUE(pty.WriteToProgram(text, std::strlen(text))); }
    long ReadAll() {
        uint8_t buffer[256];
        return device.Read(buffer, sizeof buffer);
    }

    PtyPair pty;
    Event stop;
    SerialDevice device;
};

TEST_F(WaitSetTest, NewInputIsReportedOnceUntilMoreArrives) {
    WaitSet waits({{&stop, WaitSet::Report::WhileSignalled}, {&device, WaitSet::Report::OnNewInput}});
    EXPECT_EQ(waits.Wait(kSilence), kWaitTimeout);

    Send("abc");
    EXPECT_EQ(waits.Wait(kArrival), 1);
    // Still unread, but not new: a reader that drained it would find nothing more.
    EXPECT_EQ(waits.Wait(kSilence), kWaitTimeout);

    Send("de");
    EXPECT_EQ(waits.Wait(kArrival), 1);
    EXPECT_EQ(ReadAll(), 5);
    EXPECT_EQ(waits.Wait(kSilence), kWaitTimeout);
}

TEST_F(WaitSetTest, StopWinsAndTheInputItHidIsGivenNext) {
    WaitSet waits({{&stop, WaitSet::Report::WhileSignalled}, {&device, WaitSet::Report::OnNewInput}});
    Send("x");
    // Let the input be reported together with the stop.
    ASSERT_EQ(WaitForAny({&device}, kArrival), 0);
    stop.Set();
    EXPECT_EQ(waits.Wait(kArrival), 0);
    stop.Reset();
    EXPECT_EQ(waits.Wait(kSilence), 1);
    EXPECT_EQ(waits.Wait(kSilence), kWaitTimeout);

    // A stop stays reported for as long as it is set.
    stop.Set();
    EXPECT_EQ(waits.Wait(kSilence), 0);
    EXPECT_EQ(waits.Wait(kSilence), 0);
}

TEST_F(WaitSetTest, AHandleTheSystemCannotWatchForInputIsWaitedForAsByWaitForAny) {
    // A plain file is always readable and cannot be watched for new input.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("wait_set_test." + std::to_string(getpid()));
    std::ofstream(path).put('x');
    SerialDevice file;
    ASSERT_EQ(file.Open(path.string()), 0);
    std::filesystem::remove(path);

    WaitSet waits({{&stop, WaitSet::Report::WhileSignalled}, {&file, WaitSet::Report::OnNewInput}});
    EXPECT_EQ(waits.Wait(kSilence), 1);
    EXPECT_EQ(waits.Wait(kSilence), 1);
    stop.Set();
    EXPECT_EQ(waits.Wait(kSilence), 0);
}

}  // namespace

}  // namespace kivrel::platform::os

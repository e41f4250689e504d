#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <span>

#include "configurator/core/HeadlessMessageLoop.h"
#include "link/DeviceLink.h"
#include "tests/support/PtyPair.h"
#include "tests/support/TestOwnerWindow.h"
#include "tests/support/TestPortMap.h"
#include "tests/support/WaitUntil.h"

namespace kivrel::link {

using namespace kivrel::tests::support;

using namespace std::chrono_literals;

namespace {

constexpr int kComNumber = 41;

// A link on a pseudo-terminal registered as COM41, counting the requests it builds.
struct LinkOnPty {
    LinkOnPty() {
        ports.Register(kComNumber, pty.SlavePath());
        EXPECT_TRUE(link.Start());
    }

    TestPortMap ports;
    PtyPair pty;
    configurator::core::HeadlessMessageLoop loop;
    TestOwnerWindow window{loop};
    std::array<uint8_t, 4> request{0xAA, 0x55, 0x01, 0x02};
    std::atomic<int> built{0};
    DeviceLink link{{0xAA, 0x55, 4},
                    20ms,
                    [this] {
                        ++built;
                        return std::span<const uint8_t>(request);
                    },
                    window,
                    loop};
};

// The sender has nothing to write while no port is open: its timer stops, so it sleeps instead of
// waking 50 times a second; it runs again from the open on, the first request at once.
TEST(DeviceLinkTest, TheSenderTicksOnlyWhileThePortIsOpen) {
    LinkOnPty fixture;
    DeviceLink& link = fixture.link;
    EXPECT_FALSE(link.SenderTicking());
    EXPECT_EQ(fixture.built.load(), 0);

    ASSERT_TRUE(link.Open(kComNumber));
    EXPECT_TRUE(link.SenderTicking());
    EXPECT_EQ(fixture.pty.ReadFromProgram(4), std::vector<uint8_t>({0xAA, 0x55, 0x01, 0x02}));

    link.Close();
    EXPECT_FALSE(link.SenderTicking());
    const int builtWhenClosed = fixture.built.load();

    ASSERT_TRUE(link.Open(kComNumber));
    EXPECT_TRUE(WaitUntil([&] { return fixture.built.load() > builtWhenClosed; }));
    link.Stop();
    EXPECT_FALSE(link.SenderTicking());
}

TEST(DeviceLinkTest, AFailedOpenLeavesTheSenderAsleep) {
    LinkOnPty fixture;
    EXPECT_FALSE(fixture.link.Open(kComNumber + 1));  // not registered
    EXPECT_FALSE(fixture.link.SenderTicking());
}

// An unplugged device fails the next write, which closes the port on the sender thread: the
// sender stops its own timer, and an open afterwards starts it again.
TEST(DeviceLinkTest, AWriteThatClosesThePortStopsTheSender) {
    LinkOnPty fixture;
    ASSERT_TRUE(fixture.link.Open(kComNumber));
    ASSERT_TRUE(WaitUntil([&] { return fixture.built.load() > 0; }));
    fixture.pty.CloseMaster();
    ASSERT_TRUE(WaitUntil([&] { return fixture.window.ErrorBoxes().size() == 1; }));  // "WriteFile()"
    EXPECT_FALSE(fixture.link.IsOpen());
    EXPECT_TRUE(WaitUntil([&] { return !fixture.link.SenderTicking(); }));

    PtyPair replugged;
    fixture.ports.Register(kComNumber, replugged.SlavePath());
    ASSERT_TRUE(fixture.link.Open(kComNumber));
    EXPECT_TRUE(fixture.link.SenderTicking());
    EXPECT_EQ(replugged.ReadFromProgram(4).size(), 4u);
}

}  // namespace

}  // namespace kivrel::link

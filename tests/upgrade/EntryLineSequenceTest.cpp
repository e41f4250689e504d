/*
 * Checks that entry line sequences are parsed from DTR, RTS and WAIT steps and that each bad step
 * is refused by name. It also checks that playing a sequence on a pseudo terminal succeeds, or
 * ends early on stop.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "upgrade/EntryLineSequence.h"

namespace kivrel::upgrade {

namespace {

TEST(EntryLineSequenceTest, StepsAreReadInOrder) {
    std::string error;
    // Spaces and tabs separate the steps, leading and trailing ones are ignored, and WAIT=0 is
    // accepted.
    const auto steps = ParseEntryLineSequence("  DTR=1 RTS=0\tWAIT=100 RTS=1 WAIT=0 ", error);
    ASSERT_TRUE(steps) << error;
    ASSERT_EQ(steps->size(), 5u);
    EXPECT_EQ((*steps)[0].kind, EntryLineStep::Kind::Dtr);
    EXPECT_EQ((*steps)[0].value, 1);
    EXPECT_EQ((*steps)[1].kind, EntryLineStep::Kind::Rts);
    EXPECT_EQ((*steps)[1].value, 0);
    EXPECT_EQ((*steps)[2].kind, EntryLineStep::Kind::Wait);
    EXPECT_EQ((*steps)[2].value, 100);
    EXPECT_TRUE(ParseEntryLineSequence("", error)->empty());
}

TEST(EntryLineSequenceTest, BadStepsAreNamed) {
    for (const char* text :
         {"DTR=2", "dtr=1", "RTS", "WAIT=5001", "WAIT=-1", "WAIT=", "WAIT=99999", "BOOT=1"}) {
        std::string error;
        // The good first step shows that a bad later step still fails the whole text. Names must
        // be upper case, DTR takes only 0 or 1, and WAIT runs from 0 up to 5000.
        EXPECT_FALSE(ParseEntryLineSequence(std::string("DTR=1 ") + text, error)) << text;
        EXPECT_NE(error.find(text), std::string::npos) << error;
    }
}

TEST(EntryLineSequenceTest, APseudoTerminalPlaysTheLinesAsDone) {
    // A pty has no modem lines (ENOTTY), which is no failure; the wait ends early on stop.
    platform::os::Event stop;
    ASSERT_TRUE(stop.Create());
    platform::os::SerialDevice device;
    ASSERT_EQ(device.Open("/dev/ptmx"), 0);
    std::string error;
    EXPECT_EQ(PlayEntryLineSequence(*ParseEntryLineSequence("DTR=0 RTS=1 WAIT=1", error), device, stop), 0);
    // Set before the second play, so its 5000 ms wait returns ECANCELED instead of running out.
    stop.Set();
    EXPECT_EQ(PlayEntryLineSequence(*ParseEntryLineSequence("DTR=1 WAIT=5000", error), device, stop),
              ECANCELED);
}

}  // namespace

}  // namespace kivrel::upgrade

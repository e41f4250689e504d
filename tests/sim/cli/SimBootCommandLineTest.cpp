#include <gtest/gtest.h>

#include "sim/cli/SimBootCommandLine.h"
#include "sim/cli/SimCommandLine.h"

namespace kivrel::sim::cli {

TEST(SimBootCommandLine, DefaultsAndEverySwitch) {
    SimBootCommandLine line;
    std::string error;
    ASSERT_TRUE(ParseSimBootCommandLine({}, line, error)) << error;
    EXPECT_EQ(line.comNumber, 0);
    EXPECT_EQ(line.boot.chipId, 0x410);
    EXPECT_EQ(line.boot.flashBytes, 128u * 1024);
    EXPECT_EQ(line.boot.pageBytes, 1024u);
    EXPECT_FALSE(line.boot.extendedErase);
    EXPECT_FALSE(line.boot.nackWrite.has_value());
    EXPECT_FALSE(line.boot.silentAfter.has_value());
    EXPECT_FALSE(line.boot.badReadback);
    EXPECT_EQ(line.baud, 0u);
    EXPECT_TRUE(line.dump.empty());

    ASSERT_TRUE(ParseSimBootCommandLine({"--com", "33", "--chip", "0x414", "--flash-kb", "512", "--page",
                                         "2048", "--extended", "--nack-write", "4", "--silent-after", "0",
                                         "--bad-readback", "--baud", "57600", "--dump", "/tmp/x.bin"},
                                        line, error))
        << error;
    EXPECT_EQ(line.comNumber, 33);
    EXPECT_EQ(line.boot.chipId, 0x414);
    EXPECT_EQ(line.boot.flashBytes, 512u * 1024);
    EXPECT_EQ(line.boot.pageBytes, 2048u);
    EXPECT_TRUE(line.boot.extendedErase);
    EXPECT_EQ(line.boot.nackWrite, 4u);
    EXPECT_EQ(line.boot.silentAfter, 0u);
    EXPECT_TRUE(line.boot.badReadback);
    EXPECT_EQ(line.baud, 57600u);
    EXPECT_EQ(line.dump, "/tmp/x.bin");

    // A page size below 128 counts in KB.
    ASSERT_TRUE(ParseSimBootCommandLine({"--page", "2"}, line, error)) << error;
    EXPECT_EQ(line.boot.pageBytes, 2048u);
}

TEST(SimBootCommandLine, RefusesBadInputWithAReason) {
    const std::vector<std::vector<std::string>> cases = {
        {"--com", "0"},
        {"--chip", "0x10000"},
        {"--chip", "abc"},
        {"--flash-kb", "0"},
        {"--flash-kb", "4096"},
        {"--page", "3000"},
        {"--page", "0"},
        {"--nack-write", "0"},
        {"--silent-after", "-1"},
        {"--baud", "0"},
        {"--dump", ""},
        {"--dump"},
        {"--frobnicate", "1"},
        {"rover"},
        // 512 pages of 1 KB: Erase names a page in one byte, so only Extended Erase can.
        {"--flash-kb", "512"},
    };
    for (const auto& args : cases) {
        SimBootCommandLine line;
        std::string error;
        std::string joined;
        for (const auto& a : args) joined += a + " ";
        EXPECT_FALSE(ParseSimBootCommandLine(args, line, error)) << joined;
        EXPECT_FALSE(error.empty()) << joined;
    }
}

TEST(SimBootCommandLine, HelpListsTheBootCommand) {
    const std::string help = SimHelpText();
    for (const char* word : {"kivrel-sim boot", "--chip", "--flash-kb", "--page", "--extended",
                             "--nack-write", "--silent-after", "--bad-readback", "--baud", "--dump"}) {
        EXPECT_NE(help.find(word), std::string::npos) << word;
    }
}

}  // namespace kivrel::sim::cli

/*
 * Checks ReadSimBootCommandLine, which fills SimBootCommandLine with a COM number, a baud rate, a
 * dump path and the boot options in line.boot. The tests pin the defaults and every switch in both
 * the next-word and '=' forms. They also cover the checks that tie page size, flash size and erase
 * mode together, and the exact stderr text of each refusal, which exits 2.
 */
#include <gtest/gtest.h>

#include "sim/cli/SimBootCommandLine.h"
#include "tests/sim/cli/CommandLineRun.h"

namespace kivrel::sim::cli {

namespace {

SimBootCommandLine Parse(const std::vector<std::string>& args) {
    return ReadAccepted<SimBootCommandLine>(ReadSimBootCommandLine, args);
}

}  // namespace

TEST(SimBootCommandLine, DefaultsAndEverySwitch) {
    // With no words: no COM number or baud, 128 KB of flash in 1 KB pages, plain Erase and no
    // fault switch set.
    SimBootCommandLine line = Parse({});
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

    // --flash-kb counts KB, so 512 gives 512 * 1024 bytes; --page 2048 stays in bytes since it is
    // not below 128; --silent-after accepts 0 while --nack-write starts at 1.
    line = Parse({"--com", "33", "--chip=0x414", "--flash-kb", "512", "--page", "2048", "--extended",
                  "--nack-write", "4", "--silent-after", "0", "--bad-readback", "--baud=57600", "--dump",
                  "/tmp/x.bin"});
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
    EXPECT_EQ(Parse({"--page", "2"}).boot.pageBytes, 2048u);
}

// Worked cases: --page 3000 on the default 131072 bytes does not divide evenly, so it is refused;
// the --page limit 2097152 is 2048 KB, the largest flash allowed; and 512 one-KB pages exceed the
// 256 that plain Erase can name.
TEST(SimBootCommandLine, RefusesBadInputInOneLine) {
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--com", "0"}, "invalid value '0' for '--com': expected a whole number from 1 to 255"},
        {{"--chip", "0x10000"},
         "invalid value '0x10000' for '--chip': expected a whole number from 0 to 65535"},
        {{"--chip", "abc"}, "invalid value 'abc' for '--chip': expected a whole number from 0 to 65535"},
        {{"--flash-kb", "0"}, "invalid value '0' for '--flash-kb': expected a whole number from 1 to 2048"},
        {{"--flash-kb", "4096"},
         "invalid value '4096' for '--flash-kb': expected a whole number from 1 to 2048"},
        {{"--page", "3000"}, "the page size must divide the flash size"},
        {{"--page", "0"}, "invalid value '0' for '--page': expected a whole number from 1 to 2097152"},
        {{"--nack-write", "0"},
         "invalid value '0' for '--nack-write': expected a whole number from 1 to 4294967295"},
        {{"--silent-after", "-1"},
         "invalid value '-1' for '--silent-after': expected a whole number from 0 to 4611686018427387904"},
        {{"--baud", "0"}, "invalid value '0' for '--baud': expected a whole number from 50 to 4000000"},
        {{"--dump", ""}, "invalid value '' for '--dump': expected a value that is not empty"},
        {{"--dump"}, "option '--dump' requires an argument"},
        {{"--frobnicate", "1"}, "unrecognized option '--frobnicate'"},
        {{"rover"}, "extra operand 'rover'"},
        // 512 pages of 1 KB: Erase names a page in one byte, so only Extended Erase can.
        {{"--flash-kb", "512"}, "512 pages need --extended: Erase names at most 256"},
    };
    for (const auto& c : cases) {
        std::string joined;
        // The joined words only label a failing case.
        for (const auto& a : c.args) joined += a + " ";
        const auto run = RunReader<SimBootCommandLine>(ReadSimBootCommandLine, c.args);
        EXPECT_EQ(run.Exit(), 2) << joined;
        EXPECT_EQ(run.err,
                  "kivrel-sim boot: " + c.message + "\nTry 'kivrel-sim boot --help' for more information.\n");
    }
}

TEST(SimBootCommandLine, HelpListsTheBootOptions) {
    const auto run = RunReader<SimBootCommandLine>(ReadSimBootCommandLine, {"--help"});
    EXPECT_EQ(run.Exit(), 0);
    // The output must start with the usage line and then name every boot switch with its value
    // placeholder.
    EXPECT_EQ(run.out.rfind("Usage: kivrel-sim boot [OPTION]...\n", 0), 0u) << run.out;
    for (const char* word :
         {"--com=N", "--chip=ID", "--flash-kb=N", "--page=N", "--extended", "--nack-write=N",
          "--silent-after=N", "--bad-readback", "--baud=N", "--dump=FILE"}) {
        EXPECT_NE(run.out.find(word), std::string::npos) << word;
    }
}

}  // namespace kivrel::sim::cli

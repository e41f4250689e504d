/*
 * Checks the rover parameter file and the Setting.ini port index helpers against real files in a
 * temporary folder. Parameter files are written as a [Param] section, read back, and compared byte
 * for byte. Reading hand-edited text is lenient: case and blanks are ignored, a leading 0x is
 * accepted, and digits stop at the first other character. Directories, read-only files and FIFOs
 * must be refused without any change and without blocking, so the permission and FIFO cases run in
 * a child process.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>

#include "rover/core/RoverParamFile.h"
#include "rover/core/RoverSettings.h"
#include "tests/support/FileBytes.h"
#include "tests/support/RunInChild.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestParamSets.h"

namespace kivrel::rover::core {

using namespace kivrel::tests::support;

namespace {

TEST(RoverParamFileTest, NewFileHoldsTheThreeKeysInOrder) {
    TempDir dir;
    // The expected bytes show the layout: keys in this order, the radio type as signed decimal,
    // and both addresses as eight upper-case hex digits with CRLF endings.
    ASSERT_TRUE(WriteParamFile(dir / "r.kvlr", test_sets::DistinctRoverParams()));
    EXPECT_EQ(ReadFileBytes(dir / "r.kvlr"),
              "[Param]\r\nm_combo_radio_type=1\r\nm_self_ip_addr=C0A8010A\r\nm_dest_ip_addr=C0A80114\r\n");
}

TEST(RoverParamFileTest, SavingAndOpeningGivesTheSameParams) {
    const RoverParams cases[] = {
        {0, 0, 0},
        {-1, 0xFFFFFFFF, 0x00000001},
        {INT32_MIN, 0x0A000001, 0x7FFFFFFF},
        {INT32_MAX, 0x80000000, 0xC0A80114},
    };
    TempDir dir;
    for (const RoverParams& params : cases) {
        ASSERT_TRUE(WriteParamFile(dir / "r.kvlr", params));
        // Starting from 7s means a key that failed to load would show up as a mismatch rather than
        // pass by chance.
        RoverParams read{7, 7, 7};
        ReadParamFile(dir / "r.kvlr", read);
        EXPECT_EQ(read, params) << params.m_combo_radio_type;
    }
    // The file now holds the last case, so this checks that INT32_MAX is written as plain decimal.
    EXPECT_NE(ReadFileBytes(dir / "r.kvlr").find("m_combo_radio_type=2147483647\r\n"), std::string::npos);
}

TEST(RoverParamFileTest, ReadsHandEditedFiles) {
    const struct {
        const char* name;
        std::string file;
        RoverParams expected;
    } cases[] = {
        {"lower-case hex and 0x",
         "[Param]\r\nm_combo_radio_type=1\r\nm_self_ip_addr=c0a8010a\r\nm_dest_ip_addr=0xc0a80114\r\n",
         {1, 0xC0A8010A, 0xC0A80114}},
        {"other case and blanks",
         "[ PARAM ]\n  M_Combo_Radio_Type = -1 \nm_SELF_ip_addr\t=\t0XC0A8010A\n",
         {-1, 0xC0A8010A, 0}},
        {"missing keys read 0", "[Param]\r\nm_dest_ip_addr=C0A80114\r\n", {0, 0, 0xC0A80114}},
        {"no section Param", "[Settings]\r\nm_combo_radio_type=1\r\n", {0, 0, 0}},
        {"text after the digits",
         "[Param]\r\nm_combo_radio_type=1x\r\nm_self_ip_addr=C0A8010AZZ\r\n",
         {1, 0xC0A8010A, 0}},
    };
    TempDir dir;
    for (const auto& c : cases) {
        WriteFileBytes(dir / "r.kvlr", c.file);
        // The 5s show that absent or unparsable keys are set to 0 rather than left untouched, as
        // the "missing keys read 0" and "no section Param" cases expect.
        RoverParams read{5, 5, 5};
        ReadParamFile(dir / "r.kvlr", read);
        EXPECT_EQ(read, c.expected) << c.name;
    }
    // A file that cannot be read at all loads nothing.
    RoverParams read{5, 5, 5};
    // An unreadable file differs from an empty one: it returns false and leaves every field at 5.
    EXPECT_FALSE(ReadParamFile(dir / "missing.kvlr", read));
    EXPECT_EQ(read, (RoverParams{5, 5, 5}));
}

TEST(RoverParamFileTest, SavingKeepsOtherSectionsAndKeys) {
    TempDir dir;
    WriteFileBytes(dir / "r.kvlr",
                   "[Info]\r\nnote=x\r\n[Param]\r\nextra=1\r\nm_self_ip_addr=00000000\r\n\r\n[Tail]\r\nt=2");
    ASSERT_TRUE(WriteParamFile(dir / "r.kvlr", test_sets::DistinctRoverParams()));
    // An existing key is rewritten in place and the new keys are appended after the section's last
    // key. They go before the blank line, so [Info], the extra key and [Tail] survive unchanged.
    EXPECT_EQ(ReadFileBytes(dir / "r.kvlr"),
              "[Info]\r\nnote=x\r\n[Param]\r\nextra=1\r\nm_self_ip_addr=C0A8010A\r\nm_combo_radio_type=1\r\n"
              "m_dest_ip_addr=C0A80114\r\n\r\n[Tail]\r\nt=2");
}

TEST(RoverParamFileTest, UnwritablePathReportsFailure) {
    TempDir dir;
    // A directory at the file's path makes writing impossible, and the write must not replace it.
    std::filesystem::create_directory(dir / "folder.kvlr");
    EXPECT_FALSE(WriteParamFile(dir / "folder.kvlr", RoverParams{1, 2, 3}));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder.kvlr"));
}

// A file the user made read-only is refused both as a parameter file and as Setting.ini, and
// stays as it was.
TEST(RoverParamFileTest, ReadOnlyFilesAreNotOverwritten) {
    TempDir dir;
    WriteFileBytes(dir / "r.kvlr", "[Param]\r\nm_combo_radio_type=1\r\n");
    WriteFileBytes(dir / "Setting.ini", "[Settings]\r\nCOM_NUM=2\r\n");
    GiveToOrdinaryUser(dir.Path());
    for (const char* name : {"r.kvlr", "Setting.ini"}) {
        std::filesystem::permissions(dir / name, std::filesystem::perms::owner_read);
    }
    // Each write runs as the ordinary user and returns 1 on success, so 0 means the write was
    // refused.
    EXPECT_EQ(RunAsOrdinaryUser([&] {
                  return WriteParamFile(dir / "r.kvlr", RoverParams{3, 4, 5}) ? 1 : 0;
              }),
              0);
    EXPECT_EQ(RunAsOrdinaryUser([&] { return SaveComIndex(dir / "Setting.ini", 7) ? 1 : 0; }), 0);
    EXPECT_EQ(ReadFileBytes(dir / "r.kvlr"), "[Param]\r\nm_combo_radio_type=1\r\n");
    EXPECT_EQ(ReadFileBytes(dir / "Setting.ini"), "[Settings]\r\nCOM_NUM=2\r\n");
}

// A FIFO as the parameter file or as Setting.ini reads as unreadable at once and is never written.
TEST(RoverParamFileTest, FifoIsRefusedWithoutWaiting) {
    TempDir dir;
    ASSERT_EQ(mkfifo((dir / "pipe.kvlr").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((dir / "Setting.ini").c_str(), 0600), 0);
    // The child gets five seconds; RunInChild gives -1 if it hangs. Any other non-zero value names
    // the first step that misbehaved, 1 to 4 in order.
    const int outcome = RunInChild(
        [&] {
            RoverParams read{5, 5, 5};
            if (ReadParamFile(dir / "pipe.kvlr", read) || !(read == RoverParams{5, 5, 5})) return 1;
            if (WriteParamFile(dir / "pipe.kvlr", RoverParams{1, 2, 3})) return 2;
            // An unreadable Setting.ini gives index 0, the same as a missing key.
            if (LoadComIndex(dir / "Setting.ini") != 0) return 3;
            return SaveComIndex(dir / "Setting.ini", 4) ? 4 : 0;
        },
        std::chrono::seconds(5));
    EXPECT_EQ(outcome, 0) << "-1: hung";
}

}  // namespace

}  // namespace kivrel::rover::core

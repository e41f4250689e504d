/*
 * Checks the *.kvlm parameter file in both directions: WriteParamFile turns a BaseParamSet into
 * key=value lines under a parameter section, and ReadParamFile fills a set back from such a file.
 * The tests compare new files byte for byte with stored fixtures, and rewrite a hand-edited copy
 * to see which of its lines survive a save. They also pass a missing file, a directory, a
 * read-only file and a FIFO, and require that each failure is reported and leaves the set or the
 * file as it was. Every test works in its own TempDir; the permission and FIFO cases run the call
 * in another process, so a refusal or a hang can be seen from outside.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>

#include "base/core/BaseParamFile.h"
#include "tests/support/FileBytes.h"
#include "tests/support/RunInChild.h"
#include "tests/support/TempDir.h"

namespace kivrel::base::core {

using namespace kivrel::tests::support;

namespace {

// KIVREL_TEST_DATA is a preprocessor macro naming the folder of stored fixtures; the tests only
// read from there and write into a TempDir.
const std::filesystem::path kData = KIVREL_TEST_DATA;

// The set stored in base_params_full.kvlm: channel ch, key j (0..6) of the channel holds ch*10+j-50.
BaseParamSet FullFixtureSet() {
    // Every scalar except the USB switch is non-zero, and the scalars include INT32_MAX, INT32_MIN
    // and -1, so a dropped or sign-mangled key shows up as a mismatch.
    BaseParamSet set;
    set.m_combo_main_com_mode = 1;
    set.m_combo_other_com_mode = 2;
    set.m_combo_joystick_mode = 3;
    set.m_check_netcard_switch = 1;
    set.m_check_usbhid_switch = 0;
    set.m_edit_base_aux_com_baud = INT32_MAX;
    set.m_edit_rover_aux_com_baud = INT32_MIN;
    set.m_combo_radio_type = -1;
    set.m_self_ip_addr = 0xC0A8010A;
    set.m_dest_ip_addr = 0x0000FFFF;
    for (int ch = 0; ch < 16; ++ch) {
        // Channel 7 gives 20, so its seven keys hold 20 to 26; since j stays below 10, all 112
        // array values differ from one another.
        const int base = ch * 10 - 50;
        set.m_combo_sbus_ch_map[ch] = base;
        set.m_check_sbus_ch_rev[ch] = base + 1;
        set.m_edit_sbus_ch_min_pct[ch] = base + 2;
        set.m_edit_sbus_ch_max_pct[ch] = base + 3;
        set.m_edit_sbus_ch_trim_pct[ch] = base + 4;
        set.m_check_sbus_failsafe_flag[ch] = base + 5;
        set.m_edit_sbus_failsafe_data_pct[ch] = base + 6;
    }
    return set;
}

// The byte-for-byte match fixes the key order, the key spelling and the line endings of a file
// written from scratch; the read-back then checks the same fixture in the other direction.
TEST(BaseParamFileTest, NewFileHoldsEveryKeyInOrder) {
    TempDir dir;
    ASSERT_TRUE(WriteParamFile(dir / "new.kvlm", FullFixtureSet()));
    EXPECT_EQ(ReadFileBytes(dir / "new.kvlm"), ReadFileBytes(kData / "base_params_full.kvlm"));

    BaseParamSet read;
    ReadParamFile(kData / "base_params_full.kvlm", read);
    EXPECT_EQ(read, FullFixtureSet());
}

TEST(BaseParamFileTest, SavingAndOpeningGivesTheSameSet) {
    // The negative values and the INT32 limits check that the text keeps the sign and the full
    // width; 0xFFFFFFFF needs all eight hex digits.
    BaseParamSet extremes;
    extremes.m_edit_base_aux_com_baud = INT32_MIN;
    extremes.m_edit_rover_aux_com_baud = -1;
    extremes.m_self_ip_addr = 0xFFFFFFFF;
    extremes.m_dest_ip_addr = 0x00000001;
    extremes.m_combo_joystick_mode = -1;
    extremes.m_edit_sbus_ch_trim_pct.fill(-5);
    extremes.m_edit_sbus_failsafe_data_pct.fill(-150);
    extremes.m_combo_sbus_ch_map[15] = INT32_MAX;
    const BaseParamSet sets[] = {BaseParamSet{}, FullFixtureSet(), extremes};

    TempDir dir;
    for (const BaseParamSet& set : sets) {
        // Each set is read into a set prefilled with other values, so a key that the writer skips
        // or the reader leaves alone shows up as a leftover value.
        ASSERT_TRUE(WriteParamFile(dir / "p.kvlm", set));  // the second and third overwrite the first
        BaseParamSet read = FullFixtureSet();
        // This makes the prefill differ from FullFixtureSet() itself, so even the second pass,
        // which writes that same set, shows that the address was read.
        read.m_self_ip_addr = 0x12345678;
        ReadParamFile(dir / "p.kvlm", read);
        EXPECT_EQ(read, set);
    }
}

TEST(BaseParamFileTest, HandEditedFileReadsLikeItsCanonicalForm) {
    BaseParamSet expected;
    // The file's [Extra] section also sets this key to 9; only the value in the parameter section
    // is read.
    expected.m_combo_main_com_mode = 2;
    expected.m_combo_joystick_mode = 1;  // the item index, kept as it stands
    expected.m_check_netcard_switch = 1;
    expected.m_edit_base_aux_com_baud = 921600;
    expected.m_self_ip_addr = 0xC0A8010A;
    expected.m_dest_ip_addr = 0xC0A80114;
    expected.m_edit_sbus_ch_trim_pct[3] = -5;
    expected.m_edit_sbus_failsafe_data_pct[15] = -150;
    expected.m_combo_radio_type = 1;

    BaseParamSet read = FullFixtureSet();  // keys missing from the file must read as 0
    ReadParamFile(kData / "base_params_hand_edited.kvlm", read);
    EXPECT_EQ(read, expected);
}

// Text outside the parameter section must come through byte for byte. Keys already in the file are
// rewritten in place, keeping their spelling, indentation, spacing and line ending. Keys the file
// lacked are added after its last key, each ending in \r\n.
TEST(BaseParamFileTest, SavingOverAnEditedFileKeepsItsOtherLines) {
    TempDir dir;
    const std::string before = ReadFileBytes(kData / "base_params_hand_edited.kvlm");
    WriteFileBytes(dir / "p.kvlm", before);
    BaseParamSet set = FullFixtureSet();
    ASSERT_TRUE(WriteParamFile(dir / "p.kvlm", set));
    const std::string after = ReadFileBytes(dir / "p.kvlm");

    const std::string head = "; saved by hand on the bench\n[Notes]\nowner=lab 3\n\n[ param ]\n";
    const std::string tail = "\n[Extra]\nm_combo_main_com_mode=9\n";
    EXPECT_EQ(after.substr(0, head.size()), head);
    EXPECT_EQ(after.substr(after.size() - tail.size()), tail);
    // Present keys are replaced where they stand, the rest follow the last key in table order.
    EXPECT_NE(after.find("\nM_COMBO_MAIN_COM_MODE =1\n  m_combo_joystick_mode=3\n"), std::string::npos);
    // The key keeps its odd capitalization, while the value is still written as eight uppercase
    // hex digits.
    EXPECT_NE(after.find("\nM_Dest_Ip_Addr=0000FFFF\n"), std::string::npos);
    // m_combo_radio_type was the last key in the file and keeps its bare \n; the keys the file
    // lacked follow it in table order.
    EXPECT_NE(after.find("\nm_combo_radio_type=-1\nm_combo_other_com_mode=2\r\nm_check_usbhid_switch=0\r\n"),
              std::string::npos);
    // Channel 15 gives 15*10-50+5 = 105. The blank line before [Extra] is still there after the
    // added keys.
    EXPECT_NE(after.find("m_check_sbus_failsafe_flag[15]=105\r\n\n[Extra]"), std::string::npos);

    // Reading the rewritten file must give back the whole set, so the [Extra] copy of
    // m_combo_main_com_mode is still ignored.
    BaseParamSet read;
    ReadParamFile(dir / "p.kvlm", read);
    EXPECT_EQ(read, set);
}

// Each spelling rewrites the file before the read, so an earlier pass leaves nothing behind. The
// reader has to accept an optional 0x or 0X prefix, either letter case and surrounding spaces.
TEST(BaseParamFileTest, AddressesReadInAnyHexSpelling) {
    const char* spellings[] = {"C0A8010A", "c0a8010a", "0xC0A8010A", "0Xc0a8010a", " C0A8010A "};
    TempDir dir;
    for (const char* spelling : spellings) {
        WriteFileBytes(dir / "p.kvlm", std::string("[Param]\r\nm_self_ip_addr=") + spelling +
                                           "\r\nm_dest_ip_addr=" + spelling + "\r\n");
        BaseParamSet read;
        ReadParamFile(dir / "p.kvlm", read);
        EXPECT_EQ(read.m_self_ip_addr, 0xC0A8010Au) << spelling;
        EXPECT_EQ(read.m_dest_ip_addr, 0xC0A8010Au) << spelling;
    }
}

// A file without the parameter section still counts as a successful read and zeroes every key; a
// file that cannot be opened returns false instead.
TEST(BaseParamFileTest, MissingSectionReadsAllZero) {
    TempDir dir;
    WriteFileBytes(dir / "other.kvlm", "[Settings]\r\nm_combo_main_com_mode=3\r\n");
    BaseParamSet read = FullFixtureSet();
    EXPECT_TRUE(ReadParamFile(dir / "other.kvlm", read));
    EXPECT_EQ(read, BaseParamSet{});
}

// A missing file and a directory both make ReadParamFile return false with the caller's set
// unchanged, so a failed open must not clear the set first.
TEST(BaseParamFileTest, FileThatCannotBeReadLeavesTheSetAsItWas) {
    TempDir dir;
    std::filesystem::create_directory(dir / "folder.kvlm");
    for (const auto& path : {dir / "none.kvlm", dir / "folder.kvlm"}) {
        BaseParamSet read = FullFixtureSet();
        EXPECT_FALSE(ReadParamFile(path, read)) << path;
        EXPECT_EQ(read, FullFixtureSet()) << path;
    }
}

// Writing fails both for a path that is a directory and for a path whose parent folder does not
// exist.
TEST(BaseParamFileTest, UnwritablePathReportsFailure) {
    TempDir dir;
    std::filesystem::create_directory(dir / "folder.kvlm");
    EXPECT_FALSE(WriteParamFile(dir / "folder.kvlm", FullFixtureSet()));
    EXPECT_FALSE(WriteParamFile(dir / "no" / "such.kvlm", FullFixtureSet()));
}

// "另存参数文件" over a *.kvlm the user made read-only must fail (the window then shows the red
// failure text), and the file must stay as it was.
TEST(BaseParamFileTest, ReadOnlyFileIsNotOverwritten) {
    // The folder is handed to an ordinary user and the file is made read-only for everyone. The
    // write then runs as that user, because the superuser ignores permission bits.
    TempDir dir;
    const std::filesystem::path file = dir / "locked.kvlm";
    ASSERT_TRUE(WriteParamFile(file, BaseParamSet{}));
    const std::string before = ReadFileBytes(file);
    GiveToOrdinaryUser(dir.Path());
    std::filesystem::permissions(file, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    // The lambda returns 1 only on a successful write, so 0 is required, and the bytes must still
    // match those read before.
    EXPECT_EQ(RunAsOrdinaryUser([&] { return WriteParamFile(file, FullFixtureSet()) ? 1 : 0; }), 0);
    EXPECT_EQ(ReadFileBytes(file), before);
}

// A FIFO chosen as the parameter file is refused at once both ways, not waited on for good.
TEST(BaseParamFileTest, FifoIsRefusedWithoutWaiting) {
    // The FIFO has no writer, so a blocking open would never return. The calls therefore run in a
    // child with a five-second limit, and the failure message reads -1 as a hang.
    TempDir dir;
    const std::filesystem::path fifo = dir / "pipe.kvlm";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int outcome = RunInChild(
        [&] {
            BaseParamSet read = FullFixtureSet();
            // The child returns 1 if the read succeeds or changes the set, 2 if the write
            // succeeds, and 0 only when both are refused.
            if (ReadParamFile(fifo, read) || !(read == FullFixtureSet())) return 1;
            return WriteParamFile(fifo, FullFixtureSet()) ? 2 : 0;
        },
        std::chrono::seconds(5));
    EXPECT_EQ(outcome, 0) << "-1: hung";
}

}  // namespace

}  // namespace kivrel::base::core

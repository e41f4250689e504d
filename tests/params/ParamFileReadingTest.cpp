// The tool reads a parameter file by the windows' rules for names and numbers, and refuses what
// the windows would read as some other number than the one written.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "base/core/BaseParamFile.h"
#include "params/ParamFileReading.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestParamSets.h"

namespace kivrel::params {

using namespace kivrel::tests::support;

namespace {

// Writes the given text to a file in a fresh temporary folder and reads it back; a null kind
// leaves the device kind for the reader to decide.
class ParamFileReadingTest : public testing::Test {
protected:
    ParamFileRead Read(const std::string& name, const std::string& text, std::optional<DeviceKind> kind) {
        WriteFileBytes(folder / name, text);
        return ReadParamValues(folder / name, kind);
    }
    TempDir folder;
};

TEST_F(ParamFileReadingTest, TakesWhatTheWindowsWriteAndHandEditsAsTheWindowsReadThem) {
    ASSERT_TRUE(base::core::WriteParamFile(folder / "saved.kvlm", test_sets::DistinctBaseParamSet()));
    // Round trip first: a file the window wrote reads back to exactly the values of the set it was
    // written from.
    const ParamFileRead saved = ReadParamValues(folder / "saved.kvlm", DeviceKind::Base);
    ASSERT_TRUE(saved.values) << saved.problems.front();
    EXPECT_EQ(*saved.values, ValuesOf(test_sets::DistinctBaseParamSet()));

    // Another case, blanks, a plus sign, 0x and lower-case digits, a repeated key (the first counts),
    // another section and comments: each as the window reads it.
    const std::string edited =
        "; hand-edited\n[Other]\nm_combo_radio_type=0\n[ PARAM ]\n  M_Combo_Radio_Type =  +1 \n"
        "m_self_ip_addr=0xc0a8010a\nm_dest_ip_addr=C0A80114\nm_combo_radio_type=0\n"
        "m_edit_base_aux_com_baud=-2147483648\nm_edit_rover_aux_com_baud=2147483647\n";
    const ParamFileRead read = Read("edited.ini", edited, std::nullopt);
    ASSERT_TRUE(read.values) << read.problems.front();
    base::core::BaseParamSet window;
    // The window's own reader parses the same text; storing the tool's values into a default set
    // and comparing checks that both took the same numbers.
    ASSERT_TRUE(base::core::ReadParamFile(folder / "edited.ini", window));
    base::core::BaseParamSet mine;
    StoreValues(*read.values, mine);
    EXPECT_EQ(mine, window);
    EXPECT_EQ(read.values->kind, DeviceKind::Base);  // by its baud rate keys
    // Five keys are set: the radio type (1, from the first of its lines in [ PARAM ]), both
    // addresses and both baud rates; the [Other] line and the repeated key add none.
    EXPECT_EQ(std::count_if(read.values->values.begin(), read.values->values.end(),
                            [](const std::optional<int64_t>& value) { return value.has_value(); }),
              5);
}

TEST_F(ParamFileReadingTest, TellsTheKindByExtensionElseByKeys) {
    const struct {
        const char* name;
        const char* text;
        DeviceKind kind;
    } cases[] = {
        {"a.kvlr", "[Param]\nm_combo_radio_type=1\n", DeviceKind::Rover},
        {"a.KVLM", "[Param]\nm_combo_radio_type=1\n", DeviceKind::Base},
        {"a.ini", "[Param]\nm_combo_radio_type=1\n", DeviceKind::Rover},
        {"a.ini", "[Param]\nm_combo_radio_type=1\nm_check_sbus_ch_rev[0]=1\n", DeviceKind::Base},
    };
    // The extension decides even in upper case (.KVLM gives Base); .ini falls back to keys, where
    // a channel-indexed key marks a remote controller and the radio type alone gives a rover.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.text);
        const ParamFileRead read = Read(c.name, c.text, std::nullopt);
        ASSERT_TRUE(read.values);
        EXPECT_EQ(read.values->kind, c.kind);
    }
}

// The bounds are 32-bit ones: 2147483648 is one above the largest int32 and -2147483649 one below
// the smallest, while both limits pass in the first test. A 0x prefix is taken for addresses only,
// nine hex digits are too many, and a blank inside the brackets makes an unknown key, unlike
// blanks around a key.
TEST_F(ParamFileReadingTest, RefusesNumbersTheWindowsWouldReadDifferently) {
    const struct {
        const char* line;
        const char* problem;
    } cases[] = {
        {"m_edit_base_aux_com_baud=2147483648",
         "m_edit_base_aux_com_baud=2147483648: not a whole decimal number of 32 bits"},
        {"m_edit_base_aux_com_baud=-2147483649",
         "m_edit_base_aux_com_baud=-2147483649: not a whole decimal number of 32 bits"},
        {"m_edit_base_aux_com_baud=", "m_edit_base_aux_com_baud=: not a whole decimal number of 32 bits"},
        {"m_edit_base_aux_com_baud=9600 baud",
         "m_edit_base_aux_com_baud=9600 baud: not a whole decimal number of 32 bits"},
        {"m_edit_base_aux_com_baud=0x2580",
         "m_edit_base_aux_com_baud=0x2580: not a whole decimal number of 32 bits"},
        {"m_self_ip_addr=1C0A8010A",
         "m_self_ip_addr=1C0A8010A: not an address of up to eight hexadecimal digits"},
        {"m_self_ip_addr=0x", "m_self_ip_addr=0x: not an address of up to eight hexadecimal digits"},
        {"m_dest_ip_addr=-1", "m_dest_ip_addr=-1: not an address of up to eight hexadecimal digits"},
        {"m_check_sbus_ch_rev[ 1]=0", "'m_check_sbus_ch_rev[ 1]' is no key of the remote controller's"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Each bad line sits alone under [Param] in a .kvlm file, so the kind is fixed and that
        // line is the only problem; the message is prefixed with the file's path and no values
        // come back.
        const ParamFileRead read = Read("bad.kvlm", std::string("[Param]\n") + c.line + "\n", std::nullopt);
        EXPECT_FALSE(read.values);
        EXPECT_EQ(read.problems,
                  (std::vector<std::string>{(folder / "bad.kvlm").string() + ": " + c.problem}));
    }
}

}  // namespace

}  // namespace kivrel::params

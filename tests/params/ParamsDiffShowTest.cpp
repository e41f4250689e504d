// diff and show on files and on the simulated devices, in text and in JSON that a JSON reader takes.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <algorithm>

#include "base/core/BaseParamFile.h"
#include "sim/serve/SimulatedDevice.h"
#include "tests/params/DeviceParams.h"
#include "tests/params/ParamsSimFixture.h"
#include "tests/support/TestParamSets.h"

namespace kivrel::params {

using namespace kivrel::tests::support;

namespace {

using sim::devices::SimKind;
using sim::serve::SimulatedDevice;

// The JSON array a command printed; an empty one, with the parser's complaint, when it is none.
QJsonArray JsonArrayOf(const std::string& text) {
    // Checks are non-fatal, so a caller still gets an array back and its own checks still run.
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << " in\n" << text;
    EXPECT_TRUE(document.isArray()) << text;
    return document.array();
}

// Differs from the distinct set in the four keys kChanges lists, so diffs between the two sets
// give exactly those lines.
base::core::BaseParamSet ChangedSet() {
    base::core::BaseParamSet set = test_sets::DistinctBaseParamSet();
    set.m_dest_ip_addr = 0x0A000002;
    set.m_check_sbus_failsafe_flag[4] = 1;
    set.m_edit_sbus_failsafe_data_pct[4] = 0;
    set.m_combo_sbus_ch_map[9] = 0;
    return set;
}

// Lines come in the tool's key order as key: old -> new, with addresses dotted, e.g. 0x0A000002
// printed as 10.0.0.2.
constexpr char kChanges[] =
    "m_dest_ip_addr: 192.168.1.20 -> 10.0.0.2\n"
    "m_check_sbus_failsafe_flag[4]: 0 -> 1\n"
    "m_edit_sbus_failsafe_data_pct[4]: -70 -> 0\n"
    "m_combo_sbus_ch_map[9]: 9 -> 0\n";

TEST_F(ParamsSimTest, DiffComparesFilesAndDevicesInAnyPairing) {
    // Simulated controllers on ports 31 and 32 hold the same two sets as first.kvlm and
    // second.kvlm, so every pairing of file and device must give the same differences.
    SimulatedDevice first(SimKind::Base, On(31));
    SimulatedDevice second(SimKind::Base, On(32));
    ASSERT_TRUE(first.Start());
    ASSERT_TRUE(second.Start());
    StoreInDevice(first, test_sets::DistinctBaseParamSet());
    StoreInDevice(second, ChangedSet());
    ASSERT_TRUE(base::core::WriteParamFile(Path("first.kvlm"), test_sets::DistinctBaseParamSet()));
    ASSERT_TRUE(base::core::WriteParamFile(Path("second.kvlm"), ChangedSet()));
    const std::string missing = Write("partial.kvlm", "[Param]\nm_dest_ip_addr=C0A80114\n");

    const struct {
        std::vector<std::string> args;
        int status;
        std::string out;
    } cases[] = {
        {{"diff", Path("first.kvlm"), Path("first.kvlm")}, 0, ""},
        {{"diff", Path("first.kvlm"), Path("second.kvlm")}, 1, kChanges},
        {{"diff", "--com=31", Path("second.kvlm"), "base"},
         1,
         "m_dest_ip_addr: 10.0.0.2 -> 192.168.1.20\n"
         "m_check_sbus_failsafe_flag[4]: 1 -> 0\n"
         "m_edit_sbus_failsafe_data_pct[4]: 0 -> -70\n"
         "m_combo_sbus_ch_map[9]: 0 -> 9\n"},
        {{"diff", "base", "--com", "32", Path("second.kvlm")}, 0, ""},
        {{"diff", "--com=31", "--com=32", "base", "base"}, 1, kChanges},
    };
    // Status 0 means no difference and 1 some; operand order decides old and new, so device 31
    // after second.kvlm reverses the arrows. One --com serves every device operand, joined or
    // separate, and two --com go to the two base operands in order.
    for (const auto& c : cases) {
        std::string words;
        for (const std::string& arg : c.args) words += " " + arg;
        SCOPED_TRACE(words);
        const ToolRun diff = Run(c.args);
        EXPECT_EQ(diff.status, c.status) << diff.err;
        EXPECT_EQ(diff.out, c.out);
    }
    // Every key a file lacks differs from one that holds it.
    const ToolRun partial = Run({"diff", missing, Path("first.kvlm")});
    EXPECT_EQ(partial.status, 1);
    // Only the first line is compared; a key missing on the old side prints as (absent).
    EXPECT_EQ(partial.out.substr(0, partial.out.find('\n') + 1), "m_combo_main_com_mode: (absent) -> 1\n");
    // 121 lines: a controller set has 122 keys (see show below), and only the address matches.
    EXPECT_EQ(std::count(partial.out.begin(), partial.out.end(), '\n'), 121);

    const ToolRun json = Run({"diff", "--json", "--com=31", "--com=32", "base", "base"});
    EXPECT_EQ(json.status, 1);
    const QJsonArray differences = JsonArrayOf(json.out);
    ASSERT_EQ(differences.size(), 4);
    // In JSON each difference is an object, in the same order as the text; addresses stay strings,
    // numeric values are JSON numbers, and channel keys add their channel.
    EXPECT_EQ(differences[0].toObject(),
              (QJsonObject{{"key", "m_dest_ip_addr"}, {"old", "192.168.1.20"}, {"new", "10.0.0.2"}}));
    EXPECT_EQ(
        differences[2].toObject(),
        (QJsonObject{{"key", "m_edit_sbus_failsafe_data_pct[4]"}, {"channel", 4}, {"old", -70}, {"new", 0}}));
    // With no differences the output is still a valid JSON array, one with no elements.
    EXPECT_EQ(JsonArrayOf(Run({"diff", "--json", Path("first.kvlm"), Path("first.kvlm")}).out).size(), 0);
}

// Kinds come from extensions or from the words base and rover; a rover operand needs its port
// named, and two --com for a single device operand are refused.
TEST_F(ParamsSimTest, DiffRefusesToCompareTheTwoKindsOrToGuessPorts) {
    const struct {
        std::vector<std::string> args;
        std::string firstLine;
    } cases[] = {
        {{"diff", Path("a.kvlm"), Path("b.kvlr")},
         "kivrel-params diff: " + Path("a.kvlm") + " holds a remote controller's parameters, " +
             Path("b.kvlr") + " a rover's"},
        {{"diff", "base", "rover", "--com=1"},
         "kivrel-params diff: base holds a remote controller's parameters, rover a rover's"},
        {{"diff", Path("a.kvlr"), "rover"}, "kivrel-params diff: the rover's port is needed: --com=N"},
        {{"diff", "--com=1", "--com=2", Path("a.kvlm"), "base"},
         "kivrel-params diff: --com is given once for each device operand, or once for all"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firstLine);
        const ToolRun diff = Run(c.args);
        // Refusals exit with 2; only the first line of the error output is compared.
        EXPECT_EQ(diff.status, 2);
        EXPECT_EQ(diff.err.substr(0, diff.err.find('\n')), c.firstLine);
    }
}

TEST_F(ParamsSimTest, ShowGivesEveryKeyWithWhatItMeans) {
    SimulatedDevice rover(SimKind::Rover, On(23));
    ASSERT_TRUE(rover.Start());
    // One line per key, with value and meaning; a rover set has three keys.
    const ToolRun text = Run({"show", "rover", "--com=23"});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(
        text.out,
        "m_combo_radio_type  0               video-link radio type: LC6600\n"
        "m_self_ip_addr      192.168.1.11    video-link module IP address (takes effect after a video-link "
        "reset)\n"
        "m_dest_ip_addr      192.168.1.10    video-link target IP address\n");

    ASSERT_TRUE(base::core::WriteParamFile(Path("set.kvlm"), test_sets::DistinctBaseParamSet()));
    const QJsonArray keys = JsonArrayOf(Run({"show", "--json", Path("set.kvlm")}).out);
    // 122 keys: 10 before the channel keys, then 7 for each of channels 0 to 15, since 10 + 7 × 16
    // = 122.
    ASSERT_EQ(keys.size(), 122);
    // Enumerated keys add the text of their item, and keys with units add the unit.
    EXPECT_EQ(keys[2].toObject(), (QJsonObject{{"key", "m_combo_joystick_mode"},
                                               {"name", "stick mode"},
                                               {"value", 3},
                                               {"item", "reverse Japan"}}));
    EXPECT_EQ(keys[5].toObject(), (QJsonObject{{"key", "m_edit_base_aux_com_baud"},
                                               {"name", "ground AUX port baud rate"},
                                               {"value", 115200},
                                               {"unit", "baud"}}));
    // Addresses come as dotted strings, not numbers.
    EXPECT_EQ(keys[8].toObject()["value"], "192.168.1.10");
    // Channel 2's keys follow channel 1's, each naming its channel.
    EXPECT_EQ(keys[10 + 7 * 2 + 4].toObject(), (QJsonObject{{"key", "m_edit_sbus_ch_trim_pct[2]"},
                                                            {"channel", 2},
                                                            {"name", "channel 02 trim"},
                                                            {"value", -6},
                                                            {"unit", "%"}}));
    // Index 10 + 7 × 3 + 5 = 36 is the sixth key of channel 3, and 10 + 7 × 15 = 115 is the first
    // key of channel 15.
    EXPECT_EQ(keys[10 + 7 * 3 + 5].toObject()["item"], "yes");
    EXPECT_EQ(keys[10 + 7 * 15].toObject()["item"], "Y12");

    // What a file lacks, and what the window could not show, is said as such.
    const std::string odd =
        Write("odd.kvlm", "[Param]\nm_combo_sbus_ch_map[0]=16\nm_edit_sbus_ch_trim_pct[0]=-126\n");
    // 16 names no item of the source list and -126 lies past the trim range, yet show still
    // succeeds and says so on each line; keys the file lacks print "-".
    const ToolRun shown = Run({"show", odd});
    ASSERT_EQ(shown.status, 0) << shown.err;
    for (const char* line :
         {"m_combo_main_com_mode              -               main serial port mode: not in the file\n",
          "m_combo_sbus_ch_map[0]             16              channel 00 source: not an item\n",
          "m_edit_sbus_ch_trim_pct[0]         -126            channel 00 trim: -126 %, outside -125 to "
          "125\n"}) {
        EXPECT_NE(shown.out.find(line), std::string::npos) << line << " in\n" << shown.out;
    }
    const QJsonArray oddKeys = JsonArrayOf(Run({"show", "--json", odd}).out);
    // In JSON an absent key keeps its name but has a null value and no item or unit.
    EXPECT_EQ(oddKeys[0].toObject(), (QJsonObject{{"key", "m_combo_main_com_mode"},
                                                  {"name", "main serial port mode"},
                                                  {"value", QJsonValue::Null}}));
}

}  // namespace

}  // namespace kivrel::params

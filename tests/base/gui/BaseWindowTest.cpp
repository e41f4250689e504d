// The window of KivrelBaseMainPC: its template, initial state, enabling, the parameter set in
// the controls, the edit texts for the validating data exchange and the validation message.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <array>
#include <map>
#include <set>

#include "base/gui/CKivrelBaseMainPCDlg.h"
#include "configurator/gui/CRvkStaticEx.h"
#include "platform/qt/IpAddressEdit.h"
#include "tests/configurator/gui/GuiTestSupport.h"
#include "tests/configurator/gui/RecordingWindowEvents.h"
#include "tests/support/TestParamSets.h"

namespace kivrel::base::gui {

using namespace kivrel::tests::support;

namespace {

// One expected addressed control: its id, the kind name KindName reports, its initial text, and
// its rectangle in dialog units. The rectangle is converted to pixels with the window's base units
// before comparing.
struct ControlRow {
    int id;
    const char* kind;
    const char* text;
    platform::qt::DialogRect rect;
};

// Every addressed control outside the channel grid.
const ControlRow kControls[] = {
    {1002, "button", "连接设备", {6, 6, 62, 12}},
    {1033, "button", "打开参数文件", {72, 6, 62, 12}},
    {1034, "button", "另存参数文件", {138, 6, 62, 12}},
    {1004, "button", "摇杆零点校准", {6, 19, 56, 12}},
    {1005, "button", "摇杆行程校准启动", {63, 19, 68, 12}},
    {1006, "button", "摇杆行程校准停止", {133, 19, 68, 12}},
    {1011, "button", "图传重置", {6, 32, 56, 12}},
    {1007, "button", "电压校准", {63, 32, 42, 12}},
    {1181, "edit", "12000", {106, 32, 38, 12}},
    {1029, "button", "参数重置", {145, 32, 56, 12}},
    {1012, "combo", "", {7, 55, 49, 63}},
    {1010, "combo", "", {61, 55, 61, 63}},
    {1030, "combo", "", {127, 55, 73, 63}},
    {1182, "edit", "0", {68, 68, 34, 12}},
    {1275, "edit", "0", {166, 68, 34, 12}},
    {1268, "check", "USB有线网卡使能", {7, 81, 70, 8}},
    {1269, "check", "USB游戏手柄使能", {133, 81, 70, 8}},
    {1166, "value", "", {40, 92, 28, 9}},
    {1165, "value", "", {106, 92, 28, 9}},
    {1183, "value", "", {172, 91, 28, 9}},
    {1175, "value", "", {40, 101, 28, 9}},
    {1167, "value", "", {106, 101, 28, 9}},
    {1185, "value", "", {172, 101, 28, 9}},
    {1176, "value", "", {40, 111, 28, 9}},
    {1168, "value", "", {106, 111, 28, 9}},
    {1186, "value", "", {172, 111, 28, 9}},
    {1177, "value", "", {40, 121, 28, 9}},
    {1169, "value", "", {106, 121, 28, 9}},
    {1189, "value", "", {172, 121, 28, 9}},
    {1178, "value", "", {40, 131, 28, 9}},
    {1170, "value", "", {106, 131, 28, 9}},
    {1299, "value", "", {172, 131, 28, 9}},
    {1179, "value", "", {40, 141, 28, 9}},
    {1171, "value", "", {106, 141, 28, 9}},
    {1300, "value", "", {172, 141, 28, 9}},
    {1180, "value", "", {40, 151, 28, 9}},
    {1174, "value", "", {106, 151, 28, 9}},
    {1301, "value", "", {172, 151, 28, 9}},
    {1289, "multiedit", "", {7, 161, 194, 29}},
    {1172, "framedtext", "", {7, 191, 194, 18}},
    {1003, "button", "查看游戏手柄数据", {7, 210, 194, 12}},
    {1035, "combo", "", {40, 223, 36, 63}},
    {1276, "ip", "", {150, 223, 76, 11}},
    {1282, "ip", "", {301, 223, 76, 11}},
    {1164, "value", "", {40, 237, 26, 9}},
    {1163, "value", "", {103, 237, 44, 9}},
    {1270, "rich", "", {182, 237, 50, 9}},
    {1263, "progress", "", {235, 236, 66, 12}},
    {1031, "button", "打开固件", {303, 236, 36, 12}},
    {1032, "button", "开始升级", {340, 236, 36, 12}},
    {1173, "rich", "", {6, 250, 370, 11}},
};

// The channel grid, row r: source, reverse, negative, positive, trim, failsafe value, failsafe flag.
const std::array<std::array<int, 7>, 16> kGrid = {{
    {1013, 1191, 1184, 1187, 1188, 1190, 1192},
    {1014, 1193, 1194, 1195, 1196, 1197, 1228},
    {1015, 1198, 1201, 1202, 1203, 1204, 1233},
    {1016, 1199, 1208, 1209, 1210, 1211, 1234},
    {1017, 1200, 1215, 1216, 1217, 1218, 1235},
    {1018, 1205, 1222, 1223, 1224, 1225, 1240},
    {1019, 1206, 1229, 1230, 1231, 1232, 1241},
    {1020, 1207, 1236, 1237, 1238, 1239, 1242},
    {1021, 1212, 1243, 1244, 1245, 1246, 1247},
    {1022, 1213, 1250, 1251, 1252, 1253, 1248},
    {1023, 1214, 1257, 1258, 1259, 1260, 1249},
    {1024, 1219, 1264, 1265, 1266, 1267, 1254},
    {1025, 1220, 1271, 1272, 1273, 1274, 1255},
    {1026, 1221, 1278, 1279, 1280, 1281, 1256},
    {1027, 1226, 1285, 1286, 1287, 1288, 1261},
    {1028, 1227, 1292, 1293, 1294, 1295, 1262},
}};
// Indexes into a kGrid row in the table's column order, which differs from the left-to-right order
// GridRows places them in.
enum GridColumn { kSource, kReverse, kNegative, kPositive, kTrim, kFailsafeValue, kFailsafeFlag };

// The channel grid's rows as control rows, placed as the grid's table says.
std::vector<ControlRow> GridRows() {
    // Rows sit 13 dialog units apart, so row 2's edits start at y = 14 + 26 = 40. Each row adds
    // seven controls, 112 in all.
    std::vector<ControlRow> rows;
    for (int r = 0; r < 16; ++r) {
        const auto& ids = kGrid[static_cast<size_t>(r)];
        rows.push_back({ids[kReverse], "check", "", {219, 16 + 13 * r, 8, 10}});
        // In rows 0 and 1 the source combo sits one unit lower, at 15 + 13r (row 1: 28). From row
        // 2 on it is at 14 + 13r (row 2: 40).
        rows.push_back({ids[kSource], "combo", "", {229, r < 2 ? 15 + 13 * r : 14 + 13 * r, 26, 63}});
        rows.push_back({ids[kNegative], "edit", "0", {256, 14 + 13 * r, 28, 12}});
        rows.push_back({ids[kPositive], "edit", "0", {284, 14 + 13 * r, 28, 12}});
        rows.push_back({ids[kTrim], "edit", "0", {312, 14 + 13 * r, 24, 12}});
        rows.push_back({ids[kFailsafeFlag], "check", "", {342, 15 + 13 * r, 8, 10}});
        rows.push_back({ids[kFailsafeValue], "edit", "0", {351, 14 + 13 * r, 25, 12}});
    }
    return rows;
}

// An unaddressed static label, matched by its text because it has no id.
struct LabelRow {
    const char* text;
    platform::qt::DialogRect rect;
};

std::vector<LabelRow> Labels() {
    std::vector<LabelRow> labels = {
        {"摇杆模式", {12, 46, 45, 8}},
        {"主串口模式", {69, 46, 41, 8}},
        {"其他串口模式", {139, 46, 49, 8}},
        {"地面AUX口波特率", {6, 70, 61, 8}},
        {"天空AUX口波特率", {104, 70, 61, 8}},
        {"充电电压", {7, 93, 33, 8}},
        {"电池电压", {73, 93, 33, 8}},
        {"数传质量", {139, 92, 33, 8}},
        {"图传类型", {6, 225, 33, 8}},
        {"模块IP[需图传重置]", {77, 225, 73, 8}},
        {"目标IP[上传后生效]", {226, 225, 73, 8}},
        {"硬件版本", {6, 238, 33, 8}},
        {"固件版本", {69, 238, 33, 8}},
        {"错误代码", {148, 238, 33, 8}},
        {"CH", {205, 6, 8, 8}},
        {"反向", {215, 6, 17, 8}},
        {"映射", {234, 6, 17, 8}},
        {"负行程%", {255, 6, 30, 8}},
        {"正行程%", {284, 6, 30, 8}},
        {"微调%", {314, 6, 21, 8}},
        {"失控保护%", {340, 6, 38, 8}},
    };
    // Captions of the six value rows: raw, calibrated and aircraft function. Row k (1 to 6) is at
    // y = 92 + 10k, so row 1 is at 102 and row 6 at 152.
    const char* columns[6][3] = {{"原始值LX", "校准值LX", "飞机油门"}, {"原始值LY", "校准值LY", "飞机副翼"},
                                 {"原始值RX", "校准值RX", "飞机升降"}, {"原始值RY", "校准值RY", "飞机方向"},
                                 {"原始值DX", "校准值DX", "云台俯仰"}, {"原始值DY", "校准值DY", "云台指向"}};
    for (int k = 1; k <= 6; ++k) {
        labels.push_back({columns[k - 1][0], {7, 92 + 10 * k, 33, 8}});
        labels.push_back({columns[k - 1][1], {73, 92 + 10 * k, 33, 8}});
        labels.push_back({columns[k - 1][2], {137, 92 + 10 * k, 33, 8}});
    }
    // Channel numbers beside the grid at y = 17 + 13r. Only row 0's label is 9 units wide, the
    // rest 8.
    static const char* names[16] = {"00", "01", "02", "03", "04", "05", "06", "07",
                                    "08", "09", "10", "11", "12", "13", "14", "15"};
    for (int r = 0; r < 16; ++r) {
        labels.push_back({names[r], {205, 17 + 13 * r, r == 0 ? 9 : 8, 8}});
    }
    return labels;
}

// The fifteen controls EnableCommandCtrls switches, in no particular order. The test sorts a copy
// before comparing.
const std::vector<int> kCommandCtrls = {1029, 1011, 1007, 1004, 1005, 1006, 1012, 1010,
                                        1030, 1268, 1269, 1181, 1035, 1276, 1282};

class BaseWindowTest : public ::testing::Test {
protected:
    // The box a custom control sits in carries the template's place.
    QRect PlaceOf(int id) {
        QWidget* widget = window.Control(id);
        const std::string kind = configurator::gui::KindName(widget);
        // Only the progress bar and the framed text are measured by their parent's geometry. Every
        // other kind uses its own.
        return kind == "progress" || kind == "framedtext" ? widget->parentWidget()->geometry()
                                                          : widget->geometry();
    }
    QLineEdit* Edit(int id) { return window.ControlAs<QLineEdit>(id); }
    QComboBox* Combo(int id) { return window.ControlAs<QComboBox>(id); }
    QCheckBox* Check(int id) { return window.ControlAs<QCheckBox>(id); }
    platform::qt::IpAddressEdit* Ip(int id) { return window.ControlAs<platform::qt::IpAddressEdit>(id); }
    // Leaves out negative ids, the unaddressed labels. Being a map keyed by id, two snapshots
    // compare control by control.
    std::map<int, bool> EnabledStates() {
        std::map<int, bool> states;
        for (const auto& [control, widget] : window.Controls()) {
            if (control.id >= 0) {
                states[control.id] = window.Control(control.id)->isEnabled();
            }
        }
        return states;
    }

    configurator::gui::RecordingBaseEvents events;
    CKivrelBaseMainPCDlg window{&events};
};

TEST_F(BaseWindowTest, EveryControlExistsByIdWithKindTextAndPlace) {
    // Checks the fixed table and all 112 grid rows together, collecting the distinct ids seen.
    std::vector<ControlRow> rows(std::begin(kControls), std::end(kControls));
    const std::vector<ControlRow> grid = GridRows();
    rows.insert(rows.end(), grid.begin(), grid.end());
    std::set<int> ids;
    for (const ControlRow& row : rows) {
        SCOPED_TRACE(row.id);
        ids.insert(row.id);
        QWidget* widget = window.Control(row.id);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(configurator::gui::KindName(widget), row.kind);
        EXPECT_EQ(window.ControlText(row.id), row.text);
        const QRect expected = platform::qt::DialogToPixels(row.rect, window.BaseUnits());
        const QRect actual = PlaceOf(row.id);
        EXPECT_EQ(actual.topLeft(), expected.topLeft());
        EXPECT_EQ(actual.width(), expected.width());
        if (configurator::gui::KindName(widget) !=
            "combo") {  // a combo's height is that of its dropped-down list
            EXPECT_EQ(actual.height(), expected.height());
        }
    }
    // Counts the window's addressed controls. Matching the distinct ids checked rules out any
    // control missing from both tables.
    size_t addressed = 0;
    for (const auto& [control, widget] : window.Controls()) {
        addressed += control.id >= 0 ? 1 : 0;
    }
    EXPECT_EQ(addressed, ids.size());  // no control beyond the tables
}

TEST_F(BaseWindowTest, EveryLabelHasItsTextAndPlace) {
    // Keyed by caption, so the count of 1 below also catches a caption shown twice.
    std::multimap<QString, QRect> shown;
    for (const auto& [control, widget] : window.Controls()) {
        if (control.id < 0) {
            // Every control with a negative id is expected to be a QLabel.
            shown.emplace(dynamic_cast<QLabel*>(widget)->text(), widget->geometry());
        }
    }
    const std::vector<LabelRow> labels = Labels();
    // Equal totals plus each caption found exactly once make labels and table correspond one to
    // one.
    EXPECT_EQ(shown.size(), labels.size());
    for (const LabelRow& label : labels) {
        SCOPED_TRACE(label.text);
        ASSERT_EQ(shown.count(configurator::gui::Q(label.text)), 1u);
        EXPECT_EQ(shown.find(configurator::gui::Q(label.text))->second,
                  platform::qt::DialogToPixels(label.rect, window.BaseUnits()));
    }
}

TEST_F(BaseWindowTest, ComboBoxesListTheirItemsInOrder) {
    // The sixteen sources, in order, that every grid row's source combo lists.
    const QStringList sources = {"LX", "LY", "RX", "RY", "DX",   "DY",   "PWR", "P",
                                 "H",  "L",  "LB", "RB", "LSRL", "RSRL", "X12", "Y12"};
    std::vector<std::pair<int, QStringList>> combos = {
        {1012,
         {configurator::gui::Q("日本"), configurator::gui::Q("美国"), configurator::gui::Q("中国"),
          configurator::gui::Q("反日")}},
        {1010, {configurator::gui::Q("透传模式"), configurator::gui::Q("协议模式")}},
        {1030, {"CDC <=> RAD", "AUX <=> RAD", "CDC <=> AUX"}},
        {1035, {"LC6600", "CX670X"}},
    };
    // Adds all sixteen source combos, one per grid row.
    for (const auto& row : kGrid) {
        combos.emplace_back(row[kSource], sources);
    }
    for (const auto& [id, items] : combos) {
        SCOPED_TRACE(id);
        QStringList shown;
        for (int i = 0; i < Combo(id)->count(); ++i) {
            shown.append(Combo(id)->itemText(i));
        }
        EXPECT_EQ(shown, items);
    }
}

TEST_F(BaseWindowTest, WindowIsFixedSizeWithCaptionIconAndMinimiseBoxOnly) {
    EXPECT_EQ(window.windowTitle(), configurator::gui::Q("KivrelBaseMainPC"));
    // The 384 by 268 dialog-unit template converted with the window's base units.
    EXPECT_EQ(window.size(), platform::qt::DialogToPixels({0, 0, 384, 268}, window.BaseUnits()).size());
    // Equal minimum and maximum sizes are what keep the window from being resized.
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_TRUE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(window.windowIcon().isNull());
}

TEST_F(BaseWindowTest, StartsWithCommandsDisabledAndEverythingBlank) {
    std::set<int> disabled(kCommandCtrls.begin(), kCommandCtrls.end());
    // Besides the command controls, the upgrade button 1032 and the rich text 1173 also start
    // disabled.
    disabled.insert({1032, 1173});
    for (const auto& [id, enabled] : EnabledStates()) {
        EXPECT_EQ(enabled, disabled.count(id) == 0) << id;
    }
    for (const auto& [control, widget] : window.Controls()) {
        // Only the voltage calibration button and its edit start hidden.
        const bool hidden = control.id == 1007 || control.id == 1181;
        EXPECT_EQ(widget->isHidden(), hidden) << control.id;
        if (auto* combo = dynamic_cast<QComboBox*>(widget)) {
            // An index of -1 means no item is selected.
            EXPECT_EQ(combo->currentIndex(), -1) << control.id;
            EXPECT_TRUE(combo->currentText().isEmpty()) << control.id;
        }
        if (auto* check = dynamic_cast<QCheckBox*>(widget)) {
            EXPECT_FALSE(check->isChecked()) << control.id;
        }
        if (auto* ip = dynamic_cast<platform::qt::IpAddressEdit*>(widget)) {
            EXPECT_TRUE(ip->IsBlank()) << control.id;
        }
    }
    EXPECT_TRUE(window.GamepadLabel().Text().isEmpty());
}

TEST_F(BaseWindowTest, EnableCommandCtrlsSwitchesExactlyItsFifteenControls) {
    // Snapshot taken before enabling. The ids whose state changed must equal the sorted command
    // list exactly, so nothing else flips.
    const std::map<int, bool> before = EnabledStates();
    window.EnableCommandCtrls(true);
    std::vector<int> switched;
    for (const auto& [id, enabled] : EnabledStates()) {
        if (enabled != before.at(id)) {
            switched.push_back(id);
        }
    }
    std::vector<int> expected = kCommandCtrls;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(switched, expected);
    window.EnableCommandCtrls(false);
    // Disabling again must restore every control's initial state.
    EXPECT_EQ(EnabledStates(), before);
}

TEST_F(BaseWindowTest, VoltCalibButtonAndEditShowAndHideTogether) {
    window.ShowVoltCalib(true);
    EXPECT_FALSE(window.Control(1007)->isHidden());
    EXPECT_FALSE(window.Control(1181)->isHidden());
    window.ShowVoltCalib(false);
    EXPECT_TRUE(window.Control(1007)->isHidden());
    EXPECT_TRUE(window.Control(1181)->isHidden());
}

TEST_F(BaseWindowTest, ShownSetIsCollectedBackWithoutCountingAsAUserChange) {
    const base::core::BaseParamSet set = test_sets::DistinctBaseParamSet();
    window.ShowParamSet(set, 9500);
    // Filling the controls from code must raise no parameter-change event.
    EXPECT_TRUE(events.paramChanged.empty());

    EXPECT_EQ(Edit(1181)->text(), "9500");
    EXPECT_EQ(Edit(1182)->text(), "115200");
    EXPECT_EQ(Edit(1275)->text(), "57600");
    // Spot checks against the distinct test set. For example, row 3's negative-stroke edit shows
    // 103 and row 0's trim shows -8.
    EXPECT_EQ(Edit(kGrid[3][kNegative])->text(), "103");
    EXPECT_EQ(Edit(kGrid[15][kPositive])->text(), "135");
    EXPECT_EQ(Edit(kGrid[0][kTrim])->text(), "-8");
    EXPECT_EQ(Edit(kGrid[0][kFailsafeValue])->text(), "-150");
    EXPECT_EQ(window.ControlText(1276), "192.168.1.10");
    EXPECT_EQ(Combo(1012)->currentText(), configurator::gui::Q("反日"));
    EXPECT_EQ(Combo(kGrid[15][kSource])->currentText(), "Y12");
    EXPECT_TRUE(Check(1268)->isChecked());
    EXPECT_TRUE(Check(kGrid[1][kReverse])->isChecked());
    EXPECT_FALSE(Check(kGrid[1][kFailsafeFlag])->isChecked());

    base::core::BaseParamSet collected;  // the edits are not part of the collection: they stay 0 here
    window.CollectParamSet(collected);
    base::core::BaseParamSet expected = set;
    // Collection leaves every edit-backed field at its default. The expected set is therefore the
    // shown one with those fields zeroed.
    expected.m_edit_base_aux_com_baud = expected.m_edit_rover_aux_com_baud = 0;
    expected.m_edit_sbus_ch_min_pct = expected.m_edit_sbus_ch_max_pct = {};
    expected.m_edit_sbus_ch_trim_pct = expected.m_edit_sbus_failsafe_data_pct = {};
    EXPECT_EQ(collected, expected);
}

TEST_F(BaseWindowTest, ValuesOutsideTheItemListsShowNoSelectionAndCollectAsMinusOne) {
    base::core::BaseParamSet set;
    set.m_combo_main_com_mode = 2;  // two items only
    set.m_combo_joystick_mode = -1;
    set.m_combo_sbus_ch_map[0] = 16;
    set.m_combo_radio_type = 1000;
    set.m_check_netcard_switch = 2;  // a flag other than 0 or 1 shows checked
    window.ShowParamSet(set, 12000);
    // Index 2 is past the combo's two items, so nothing is selected and the text stays empty.
    EXPECT_EQ(Combo(1010)->currentIndex(), -1);
    EXPECT_TRUE(Combo(1010)->currentText().isEmpty());

    base::core::BaseParamSet collected;
    window.CollectParamSet(collected);
    EXPECT_EQ(collected.m_combo_main_com_mode, -1);
    EXPECT_EQ(collected.m_combo_joystick_mode, -1);
    EXPECT_EQ(collected.m_combo_sbus_ch_map[0], -1);
    EXPECT_EQ(collected.m_combo_radio_type, -1);
    // A check box holds only checked or not, so the shown 2 collects back as 1.
    EXPECT_EQ(collected.m_check_netcard_switch, 1);
    EXPECT_EQ(collected.m_self_ip_addr, 0u);  // blank control
}

TEST_F(BaseWindowTest, UserChoicesNotifyAsParameterChangesAndButtonsAsClicks) {
    // 1268 and 1035 are among the controls that start disabled, so they must be enabled before
    // they take input.
    window.EnableCommandCtrls(true);
    Check(kGrid[0][kReverse])->click();
    Check(1268)->click();
    // Key_Down on a combo with no selection picks item 0, as the index check for 1035 below
    // confirms.
    configurator::gui::PressKey(Combo(kGrid[2][kSource]), Qt::Key_Down);
    configurator::gui::PressKey(Combo(1035), Qt::Key_Down);
    window.ControlAs<QPushButton>(1033)->click();
    // Events arrive in action order. 1191 is row 0's reverse box and 1015 is row 2's source combo.
    // The button click is reported only as a click, never as a parameter change.
    EXPECT_EQ(events.paramChanged, (std::vector<int>{1191, 1268, 1015, 1035}));
    EXPECT_EQ(Combo(1035)->currentIndex(), 0);
    EXPECT_EQ(events.clicked, std::vector<int>{1033});
}

TEST_F(BaseWindowTest, EditTextsReadEachEditIntoItsField) {
    // Every numeric edit: three single ones plus four per grid row, 67 in all.
    std::vector<int> edits = {1181, 1182, 1275};
    for (const auto& row : kGrid) {
        edits.insert(edits.end(), {row[kNegative], row[kPositive], row[kTrim], row[kFailsafeValue]});
    }
    for (const int id : edits) {
        // The leading space shows the texts come back raw, without trimming or parsing.
        window.SetControlText(id, " " + std::to_string(id));
    }
    const base::core::BaseEditTexts texts = window.EditTexts();
    EXPECT_EQ(texts.voltCalib, " 1181");
    EXPECT_EQ(texts.baseAuxBaud, " 1182");
    EXPECT_EQ(texts.roverAuxBaud, " 1275");
    for (size_t r = 0; r < 16; ++r) {
        EXPECT_EQ(texts.minPct[r], " " + std::to_string(kGrid[r][kNegative])) << r;
        EXPECT_EQ(texts.maxPct[r], " " + std::to_string(kGrid[r][kPositive])) << r;
        EXPECT_EQ(texts.trimPct[r], " " + std::to_string(kGrid[r][kTrim])) << r;
        EXPECT_EQ(texts.failsafePct[r], " " + std::to_string(kGrid[r][kFailsafeValue])) << r;
    }
}

TEST_F(BaseWindowTest, ValidationFailureWarnsThenSelectsTheEdit) {
    struct Case {
        const char* message;
        int focusId;
        const char* text;
    };
    // One non-integer case on the 1182 edit and one out-of-range case on row 15's failsafe value,
    // 1295.
    const Case cases[] = {{"Enter an integer.", 1182, "12a"},
                          {"Enter an integer between 0 and 150.", 1295, "-151"}};
    // The window must be active for focus to move to the failed edit.
    configurator::gui::ActivateWindow(window);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        window.SetControlText(c.focusId, c.text);
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        // Armed before ShowValidationFailure, which blocks in the message box. The handler records
        // the box's title, text, icon and buttons, then clicks Ok so the call can return.
        configurator::gui::WhenModalOpens([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            buttons = box->standardButtons();
            box->button(QMessageBox::Ok)->click();
        });
        window.ShowValidationFailure({c.message, c.focusId});
        EXPECT_EQ(title, configurator::gui::Q("KivrelBaseMainPC"));
        EXPECT_EQ(text, configurator::gui::Q(c.message));
        EXPECT_EQ(icon, QMessageBox::Warning);
        EXPECT_EQ(buttons, QMessageBox::Ok);
        // Once the box closes, focus is on the failed edit and its whole text is selected.
        EXPECT_EQ(configurator::gui::OwningControlId(window, window.focusWidget()), c.focusId);
        EXPECT_EQ(Edit(c.focusId)->selectedText(), configurator::gui::Q(c.text));
    }
}

TEST_F(BaseWindowTest, TextsOfValuesButtonsAndBoxesByIdRoundTrip) {
    // Two value fields, a button caption, the multiline edit and the framed gamepad label, with
    // lines joined by CRLF.
    const std::pair<int, const char*> texts[] = {
        {1164, "[1][2]"},
        {1163, "[1.2][3.4]"},
        {1002, "断开设备"},
        {1289, "X O X O\r\nO X O X\r\nX X O O"},
        {1172, "LX:100\r\nLY:-100"},
    };
    for (const auto& [id, text] : texts) {
        window.SetControlText(id, text);
        EXPECT_EQ(window.ControlText(id), text) << id;
    }
    // Three CRLF-separated lines must become three blocks, not six or one.
    EXPECT_EQ(window.ControlAs<QPlainTextEdit>(1289)->document()->blockCount(), 3);
    // The gamepad label is control 1172 and must show the same text.
    EXPECT_EQ(window.GamepadLabel().Text(), configurator::gui::Q("LX:100\r\nLY:-100"));
}

TEST_F(BaseWindowTest, TabFollowsTheTemplateSkippingDisabledAndHiddenControls) {
    configurator::gui::ActivateWindow(window);
    // Disabled command controls and the hidden calibration pair are skipped. Grid row 0 is visited
    // in template order (reverse, source, negative, positive, trim, failsafe flag, failsafe value)
    // before row 1's reverse box.
    const std::vector<int> expected = {1002, 1033, 1034, 1182, 1275, 1289, 1003, 1270, 1031,
                                       1191, 1013, 1184, 1187, 1188, 1192, 1190, 1193};
    std::vector<int> visited;
    for (size_t i = 0; i < expected.size(); ++i) {
        // Focus can sit on an inner widget of a control, so the owning control's id is recorded.
        visited.push_back(configurator::gui::OwningControlId(window, QApplication::focusWidget()));
        configurator::gui::PressKey(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(visited, expected);
}

}  // namespace

}  // namespace kivrel::base::gui

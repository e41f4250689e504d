// The window of KivrelRoverPC: its template, initial state, enabling, the parameter set in the
// controls, and the port box.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <map>
#include <set>

#include "platform/qt/IpAddressEdit.h"
#include "rover/gui/CKivrelRoverPCDlg.h"
#include "tests/configurator/gui/GuiTestSupport.h"
#include "tests/configurator/gui/RecordingWindowEvents.h"
#include "tests/support/TestParamSets.h"

namespace kivrel::rover::gui {

using namespace kivrel::tests::support;

namespace {

// One template row: the id (-1 for labels), the kind name KindName reports, the initial text, and
// the place in dialog units.
struct ControlRow {
    int id;
    const char* kind;
    const char* text;
    platform::qt::DialogRect rect;
};

// In creation order; labels have id -1.
const ControlRow kControls[] = {
    {1002, "button", "连接设备", {43, 7, 47, 12}},
    {1163, "value", "", {109, 72, 32, 9}},
    {-1, "label", "固件版本", {75, 73, 33, 8}},
    {-1, "label", "错误代码", {144, 73, 33, 8}},
    {1164, "value", "", {41, 72, 32, 9}},
    {-1, "label", "硬件版本", {8, 73, 33, 8}},
    {1173, "rich", "", {7, 83, 205, 9}},
    {1011, "button", "图传重置", {6, 20, 101, 12}},
    {1031, "button", "打开固件", {138, 57, 36, 12}},
    {1032, "button", "开始升级", {176, 57, 36, 12}},
    {1263, "progress", "", {7, 57, 130, 12}},
    {1264, "rich", "", {180, 72, 32, 9}},
    {1265, "combo", "", {7, 44, 36, 30}},
    {1266, "ip", "", {45, 44, 83, 11}},
    {1267, "ip", "", {129, 44, 83, 11}},
    {-1, "label", "模块IP[需图传重置]", {51, 34, 73, 8}},
    {-1, "label", "目标IP[上传后生效]", {134, 34, 73, 8}},
    {-1, "label", "图传类型", {9, 34, 33, 8}},
    {1012, "button", "参数重置", {111, 20, 101, 12}},
    {1013, "button", "打开参数文件", {91, 7, 60, 12}},
    {1014, "button", "另存参数文件", {152, 7, 60, 12}},
    {1268, "list", "", {7, 7, 35, 30}},
};

// EnabledStates skips the -1 labels; being a std::map, it lists ids in ascending order.
class RoverWindowTest : public ::testing::Test {
protected:
    QComboBox* Combo(int id) { return window.ControlAs<QComboBox>(id); }
    QStringList Entries(int id) {
        QStringList entries;
        for (int i = 0; i < Combo(id)->count(); ++i) {
            entries.append(Combo(id)->itemText(i));
        }
        return entries;
    }
    std::map<int, bool> EnabledStates() {
        std::map<int, bool> states;
        for (const ControlRow& row : kControls) {
            if (row.id >= 0) {
                states[row.id] = window.Control(row.id)->isEnabled();
            }
        }
        return states;
    }

    configurator::gui::RecordingRoverEvents events;
    // The window reports user actions to events, which counts them, so tests can tell user choices
    // from calls made by code.
    CKivrelRoverPCDlg window{&events};
};

TEST_F(RoverWindowTest, EveryControlInTemplateOrderWithKindTextAndPlace) {
    const auto& controls = window.Controls();
    ASSERT_EQ(controls.size(), std::size(kControls));
    // Row i of kControls must match the i-th created control, so order is part of the check.
    for (size_t i = 0; i < controls.size(); ++i) {
        const ControlRow& row = kControls[i];
        SCOPED_TRACE(row.text + std::to_string(row.id));
        EXPECT_EQ(controls[i].first.id, row.id);
        // A custom control sits in the box that carries the template's place.
        const QWidget* box = controls[i].second;
        // Labels have no id, so the box itself is the control checked.
        const QWidget* control = row.id >= 0 ? window.Control(row.id) : box;
        EXPECT_EQ(configurator::gui::KindName(control), row.kind);
        const QString text = row.id >= 0 ? window.TextOf(row.id) : dynamic_cast<const QLabel*>(box)->text();
        EXPECT_EQ(text, configurator::gui::Q(row.text));
        // The expected pixel rectangle is the template rectangle scaled by the window's base
        // units.
        const QRect expected = platform::qt::DialogToPixels(row.rect, window.BaseUnits());
        EXPECT_EQ(box->pos(), expected.topLeft());
        EXPECT_EQ(box->width(), expected.width());
        // Combo and list boxes are checked for position and width but not for the template height.
        if (configurator::gui::KindName(control) != "combo" &&
            configurator::gui::KindName(control) != "list") {
            EXPECT_EQ(box->height(), expected.height());
        }
    }
    EXPECT_EQ(Entries(1265), (QStringList{"LC6600", "CX670X"}));
    EXPECT_EQ(window.windowTitle(), configurator::gui::Q("KivrelRoverPC"));
    EXPECT_EQ(window.size(), platform::qt::DialogToPixels({0, 0, 219, 99}, window.BaseUnits()).size());
}

TEST_F(RoverWindowTest, StartsWithTheParameterGroupUpgradeAndStatusLineDisabled) {
    const std::set<int> disabled = {1012, 1011, 1265, 1266, 1267, 1032, 1173};
    for (const auto& [id, enabled] : EnabledStates()) {
        EXPECT_EQ(enabled, disabled.count(id) == 0) << id;
    }
    EXPECT_EQ(Combo(1265)->currentIndex(), -1);
    EXPECT_EQ(Combo(1268)->count(), 0);
    EXPECT_TRUE(window.ControlAs<platform::qt::IpAddressEdit>(1266)->IsBlank());
    EXPECT_TRUE(window.ControlAs<platform::qt::IpAddressEdit>(1267)->IsBlank());
}

TEST_F(RoverWindowTest, EnableCommandCtrlsSwitchesExactlyTheParameterGroup) {
    const std::map<int, bool> before = EnabledStates();
    window.EnableCommandCtrls(true);
    std::vector<int> switched;
    for (const auto& [id, enabled] : EnabledStates()) {
        if (enabled != before.at(id)) {
            switched.push_back(id);
        }
    }
    // Only the five parameter-group ids flip, listed ascending because EnabledStates is a
    // std::map.
    EXPECT_EQ(switched, (std::vector<int>{1011, 1012, 1265, 1266, 1267}));
    window.EnableCommandCtrls(false);
    // Disabling returns every control to its starting state, so the upgrade and status controls
    // are untouched both ways.
    EXPECT_EQ(EnabledStates(), before);
}

TEST_F(RoverWindowTest, ParameterSetShowsAndCollectsWithoutAnUpload) {
    const rover::core::RoverParams params = test_sets::DistinctRoverParams();
    window.ShowParamSet(params);
    // Setting the set from code raises no radio-type change.
    EXPECT_EQ(events.radioTypeChanges, 0);
    // Type 1 selects the second entry, CX670X.
    EXPECT_EQ(Combo(1265)->currentText(), "CX670X");
    EXPECT_EQ(window.ControlText(1266), "192.168.1.10");
    EXPECT_EQ(window.ControlText(1267), "192.168.1.20");
    rover::core::RoverParams collected;
    window.CollectParamSet(collected);
    EXPECT_EQ(collected, params);

    // -1 and 2 lie outside the two entries, so the combo shows no selection and reads back -1;
    // address 0 shows as 0.0.0.0.
    for (const int32_t outside : {-1, 2}) {
        window.ShowParamSet({outside, 0, 0});
        EXPECT_EQ(Combo(1265)->currentIndex(), -1);
        window.CollectParamSet(collected);
        EXPECT_EQ(collected.m_combo_radio_type, -1);
        EXPECT_EQ(window.ControlText(1266), "0.0.0.0");
    }
}

TEST_F(RoverWindowTest, RadioTypeChosenByTheUserNotifies) {
    // The combo starts disabled, so the group is enabled before the key press.
    window.EnableCommandCtrls(true);
    // Key_Down from no selection moves to index 0 and counts as one user change.
    configurator::gui::PressKey(Combo(1265), Qt::Key_Down);
    EXPECT_EQ(events.radioTypeChanges, 1);
    EXPECT_EQ(Combo(1265)->currentIndex(), 0);
}

TEST_F(RoverWindowTest, PortBoxKeepsEntriesInTextOrder) {
    window.SetPortEntries({"COM3", "COM10", "com2", "COM1"});
    // The expected order puts "com2" after "COM10" and before "COM3", so case does not decide the
    // order, and "COM10" comes before "COM3" because '1' precedes '3'.
    EXPECT_EQ(Entries(1268), (QStringList{"COM1", "COM10", "com2", "COM3"}));
    // New entries leave nothing selected.
    EXPECT_EQ(window.SelectedPort(), -1);
    window.SelectPort(3);
    EXPECT_EQ(window.SelectedPort(), 3);
    EXPECT_EQ(window.PortEntry(3), "COM3");
    EXPECT_EQ(window.PortEntry(4), "");
    EXPECT_EQ(window.PortEntry(-1), "");
    // An index past the end clears the selection instead of keeping index 3.
    window.SelectPort(4);
    EXPECT_EQ(window.SelectedPort(), -1);
    window.SetPortEntries({});
    EXPECT_EQ(window.SelectedPort(), -1);
    EXPECT_EQ(events.portSelections, 0);  // none of this was the user's choice
}

TEST_F(RoverWindowTest, PortBoxAsksForEntriesBeforeItDropsDown) {
    window.show();
    int entriesWhenAsked = -1;
    // The callback runs before the list opens: it sees an empty box and fills it as the engine
    // would.
    events.onPortDropDown = [&] {
        entriesWhenAsked = Combo(1268)->count();
        window.SetPortEntries({"COM7", "COM4"});
        window.SelectPort(1);
    };
    Combo(1268)->showPopup();
    EXPECT_EQ(events.portDropDowns, 1);
    EXPECT_EQ(entriesWhenAsked, 0);
    EXPECT_EQ(Entries(1268), (QStringList{"COM4", "COM7"}));
    // After sorting, "COM7" is row 1, the row SelectPort(1) chose, and the opened list highlights
    // it.
    EXPECT_EQ(Combo(1268)->view()->currentIndex().row(), 1);  // the list opens on the selection
    Combo(1268)->hidePopup();

    // Key_Up from row 1 to row 0 is a user choice and is reported once.
    configurator::gui::PressKey(Combo(1268), Qt::Key_Up);
    EXPECT_EQ(events.portSelections, 1);
    EXPECT_EQ(window.SelectedPort(), 0);
}

TEST_F(RoverWindowTest, TabFollowsTheTemplateOrder) {
    // Enabling the group puts 1011, 1265 to 1267 and 1012 into the tab chain.
    window.EnableCommandCtrls(true);
    configurator::gui::ActivateWindow(window);
    // Statics, the disabled upgrade button and the disabled status line take no focus.
    const std::vector<int> expected = {1002, 1011, 1031, 1264, 1265, 1266,
                                       1267, 1012, 1013, 1014, 1268, 1002};
    // Each step records the control owning focus and then presses Tab. The final 1002 shows the
    // chain wrapping round after 1268.
    std::vector<int> visited;
    for (size_t i = 0; i < expected.size(); ++i) {
        visited.push_back(configurator::gui::OwningControlId(window, QApplication::focusWidget()));
        configurator::gui::PressKey(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(visited, expected);
}

}  // namespace

}  // namespace kivrel::rover::gui

// The combo boxes of both windows as users met them: typed text, the wheel, a dropped-down list and
// an empty port box.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>

#include "base/core/BaseControlIds.h"
#include "base/gui/CKivrelBaseMainPCDlg.h"
#include "rover/gui/CKivrelRoverPCDlg.h"
#include "tests/configurator/gui/GuiTestSupport.h"
#include "tests/configurator/gui/RecordingWindowEvents.h"

namespace kivrel::platform::qt {

namespace {

// One notch of the wheel over the middle of widget, turned towards the user (the next entry).
void TurnWheel(QWidget* widget) {
    const QPointF middle = QRectF(widget->rect()).center();
    QWheelEvent wheel(middle, widget->mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}

// Replaces the text of the focused edit field by typing, then presses Enter.
void TypeOverAndEnter(const QString& text) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QTest::keyClicks(QApplication::focusWidget(), text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

// Where a key goes: the open popup list if there is one, else the focus widget.
QWidget* KeyTarget() {
    if (QWidget* popup = QApplication::activePopupWidget()) {
        return popup->focusWidget() != nullptr ? popup->focusWidget() : popup;
    }
    return QApplication::focusWidget();
}

TEST(ComboBoxHabitsTest, TypedTextSelectsTheEntryItNamesOrNone) {
    struct Case {
        const char* typed;
        int32_t selected;
    };
    const Case cases[] = {{"xyz", -1}, {"LC6600", 0}, {"cx670x", 1}, {"LC66", -1}, {"", -1}};
    configurator::gui::RecordingRoverEvents events;
    rover::gui::CKivrelRoverPCDlg window{&events};
    window.EnableCommandCtrls(true);
    configurator::gui::ActivateWindow(window);
    auto* radioType = window.ControlAs<QComboBox>(1265);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        window.ShowParamSet({1, 0, 0});  // CX670X, as after a download
        radioType->setFocus();
        const int enterKeys = events.enterKeys;
        TypeOverAndEnter(QString::fromUtf8(c.typed));
        EXPECT_EQ(events.enterKeys, enterKeys + 1);
        EXPECT_EQ(radioType->currentText(), c.typed);
        rover::core::RoverParams collected;
        window.CollectParamSet(collected);
        EXPECT_EQ(collected.m_combo_radio_type, c.selected);
    }
}

// The base window after a download in which every channel takes source entry 2.
class BaseChannelSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.EnableCommandCtrls(true);
        configurator::gui::ActivateWindow(window);
        set.m_combo_sbus_ch_map.fill(2);
        window.ShowParamSet(set, 12000);
    }

    configurator::gui::RecordingBaseEvents events;
    base::gui::CKivrelBaseMainPCDlg window{&events};
    base::core::BaseParamSet set;
};

TEST_F(BaseChannelSourceTest, TypedSourceThatNamesNoEntryIsNoSelection) {
    window.Control(base::core::base_id::SourceCombo(0))->setFocus();
    TypeOverAndEnter("ZZ");
    window.CollectParamSet(set);
    EXPECT_EQ(set.m_combo_sbus_ch_map[0], -1);
    EXPECT_EQ(set.m_combo_sbus_ch_map[1], 2);
}

TEST_F(BaseChannelSourceTest, WheelTurnsOnlyTheBoxThatHasTheKeyboard) {
    QWidget* source = window.Control(base::core::base_id::SourceCombo(3));
    auto* combo = dynamic_cast<QComboBox*>(source);
    ASSERT_NE(combo, nullptr);
    window.Control(base::core::base_id::SourceCombo(0))->setFocus();

    TurnWheel(source);
    TurnWheel(combo->lineEdit());  // the edit field of the box passes the wheel on to it
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_TRUE(events.paramChanged.empty());

    source->setFocus();
    TurnWheel(source);
    EXPECT_EQ(combo->currentIndex(), 3);
    EXPECT_EQ(events.paramChanged, (std::vector<int>{base::core::base_id::SourceCombo(3)}));
}

// An edit box's list is made when it first drops down: from then on it is the box's own list.
TEST(ComboBoxHabitsTest, DroppedDownListOfAnEditBoxPicksWithTheKeysAndEscapeClosesOnlyIt) {
    configurator::gui::RecordingRoverEvents events;
    rover::gui::CKivrelRoverPCDlg window{&events};
    window.EnableCommandCtrls(true);
    configurator::gui::ActivateWindow(window);
    window.ShowParamSet({1, 0, 0});  // CX670X, as after a download
    auto* radioType = window.ControlAs<QComboBox>(1265);
    radioType->setFocus();

    for (int drop = 0; drop < 2; ++drop) {
        SCOPED_TRACE(drop == 0 ? "first drop-down" : "second drop-down");
        QTest::keyClick(KeyTarget(), Qt::Key_F4);
        ASSERT_NE(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(radioType->view()->model()->rowCount(), radioType->count());
        EXPECT_EQ(radioType->view()->currentIndex().row(), radioType->currentIndex());
        QTest::keyClick(KeyTarget(), Qt::Key_Escape);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
    EXPECT_EQ(radioType->currentIndex(), 1);
    EXPECT_EQ(events.radioTypeChanges, 0);
    EXPECT_TRUE(events.closing.empty());

    QTest::keyClick(KeyTarget(), Qt::Key_F4);
    QTest::keyClick(KeyTarget(), Qt::Key_Up);
    QTest::keyClick(KeyTarget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(radioType->currentIndex(), 0);
    EXPECT_EQ(radioType->currentText(), radioType->itemText(0));
    EXPECT_EQ(events.radioTypeChanges, 1);
    EXPECT_EQ(events.enterKeys, 0);  // Enter in the list picks the entry; it is not the window's
}

TEST(ComboBoxHabitsTest, EscapeInTheEmptyPortListClosesOnlyTheList) {
    configurator::gui::RecordingRoverEvents events;
    rover::gui::CKivrelRoverPCDlg window{&events};
    configurator::gui::ActivateWindow(window);
    auto* ports = window.ControlAs<QComboBox>(1268);
    ASSERT_EQ(ports->count(), 0);

    QTest::mouseClick(ports, Qt::LeftButton);
    EXPECT_EQ(events.portDropDowns, 1);
    EXPECT_NE(QApplication::activePopupWidget(), nullptr);
    QTest::keyClick(KeyTarget(), Qt::Key_Escape);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(events.closing.empty());
    ASSERT_TRUE(window.isVisible());

    // The keyboard is back with the window: Escape there closes it without saving, as before.
    QTest::keyClick(KeyTarget(), Qt::Key_Escape);
    EXPECT_EQ(
        events.closing,
        (std::vector<configurator::core::WindowCloseKind>{configurator::core::WindowCloseKind::Escape}));
}

}  // namespace

}  // namespace kivrel::platform::qt

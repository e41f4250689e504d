/*
 * Tests the four-field address edit: field 0 is the top byte of the packed 32-bit value and a
 * blank field packs as zero, a new edit is blank until a value is set, and typed keys go to
 * whichever field has focus, so clamping and moving focus can be checked as they happen.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

#include "GuiTestSupport.h"
#include "platform/qt/IpAddressEdit.h"

namespace {

// Each character goes to the widget focused at that moment, so when the edit moves focus partway
// through the text, the characters after that land in the next field.
void TypeIntoFocus(const QString& text) {
    for (const QChar c : text) {
        PressKey(QApplication::focusWidget(), c.toUpper().unicode(), QString(c));
    }
}

TEST(IpAddressEditTest, PacksOctetsWithBlankFieldsAsZero) {
    struct Case {
        QStringList fields;
        uint32_t packed;
    };
    const Case cases[] = {
        {{"192", "168", "1", "10"}, 0xC0A8010Au}, {{"", "", "", ""}, 0u},
        {{"10", "", "", "7"}, 0x0A000007u},       {{"255", "255", "255", "255"}, 0xFFFFFFFFu},
        {{"", "1", "", ""}, 0x00010000u},
    };
    // One edit serves every case; each case overwrites all four fields, so no text carries over
    // from the case before.
    IpAddressEdit ip;
    for (const Case& c : cases) {
        for (int i = 0; i < 4; ++i) {
            ip.Field(i)->setText(c.fields[i]);
        }
        EXPECT_EQ(ip.Address(), c.packed) << c.fields.join('.').toStdString();
    }
}

TEST(IpAddressEditTest, StartsBlankAndShowsAllFourOctetsOfAValue) {
    IpAddressEdit ip;
    EXPECT_TRUE(ip.IsBlank());
    // A set zero is not blank, although four blank fields also pack to 0.
    ip.SetAddress(0);
    EXPECT_FALSE(ip.IsBlank());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ip.Field(i)->text(), "0");
    }
    // 0xC0A80114 splits as C0 A8 01 14, that is 192.168.1.20.
    ip.SetAddress(0xC0A80114u);
    EXPECT_EQ(ip.Field(0)->text(), "192");
    EXPECT_EQ(ip.Field(3)->text(), "20");
}

TEST(IpAddressEditTest, TypingKeepsOctetsInRangeAndMovesOn) {
    IpAddressEdit ip;
    // The window is activated first because the test reads focus back through
    // QApplication::focusWidget.
    ActivateWindow(ip);
    ip.Field(0)->setFocus();
    TypeIntoFocus("300");  // corrected to 255, then the next field takes over
    EXPECT_EQ(QApplication::focusWidget(), ip.Field(1));
    // After "300" focus is on field 1: the 1 goes there, each dot moves on a field, and the x is
    // refused in field 3.
    TypeIntoFocus("1.2.3x");  // the dot moves on; a letter is refused
    EXPECT_EQ(ip.Field(0)->text(), "255");
    EXPECT_EQ(ip.Field(1)->text(), "1");
    EXPECT_EQ(ip.Field(2)->text(), "2");
    EXPECT_EQ(ip.Field(3)->text(), "3");
    EXPECT_EQ(ip.Address(), 0xFF010203u);
}

}  // namespace

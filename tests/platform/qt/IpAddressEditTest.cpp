#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include "platform/qt/IpAddressEdit.h"
#include "tests/configurator/gui/GuiTestSupport.h"

namespace kivrel::platform::qt {

namespace {

void TypeIntoFocus(const QString& text) {
    for (const QChar c : text) {
        configurator::gui::PressKey(QApplication::focusWidget(), c.toUpper().unicode(), QString(c));
    }
}

// Keys as a user types them into whichever field has the focus: '*' is Ctrl+A, '<' Backspace,
// '#' Ctrl+V, anything else the character itself.
void TypeKeys(const QString& keys) {
    for (const QChar c : keys) {
        QWidget* target = QApplication::focusWidget();
        if (c == '*') {
            QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
        } else if (c == '<') {
            QTest::keyClick(target, Qt::Key_Backspace);
        } else if (c == '#') {
            QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClick(target, c.toLatin1());
        }
    }
}

QString FieldTexts(const IpAddressEdit& ip) {
    QStringList texts;
    for (int i = 0; i < 4; ++i) {
        texts.append(ip.Field(i)->text());
    }
    return texts.join('.');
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
    ip.SetAddress(0);
    EXPECT_FALSE(ip.IsBlank());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ip.Field(i)->text(), "0");
    }
    ip.SetAddress(0xC0A80114u);
    EXPECT_EQ(ip.Field(0)->text(), "192");
    EXPECT_EQ(ip.Field(3)->text(), "20");
}

TEST(IpAddressEditTest, TypingKeepsOctetsInRangeAndMovesOn) {
    IpAddressEdit ip;
    configurator::gui::ActivateWindow(ip);
    ip.Field(0)->setFocus();
    TypeIntoFocus("300");  // corrected to 255, then the next field takes over
    EXPECT_EQ(QApplication::focusWidget(), ip.Field(1));
    TypeIntoFocus("1.2.3x");  // the dot moves on; a letter is refused
    EXPECT_EQ(ip.Field(0)->text(), "255");
    EXPECT_EQ(ip.Field(1)->text(), "1");
    EXPECT_EQ(ip.Field(2)->text(), "2");
    EXPECT_EQ(ip.Field(3)->text(), "3");
    EXPECT_EQ(ip.Address(), 0xFF010203u);
}

// Each case starts with the focus on one field, its text selected as the Tab key leaves it.
TEST(IpAddressEditTest, TypedAddressLandsInItsOwnFields) {
    struct Case {
        const char* name;
        const char* shown;  // the address in the box before typing, "" for a blank box
        int field;
        const char* keys;
        const char* clipboard;
        const char* expected;  // the four field texts joined by dots
    };
    const Case cases[] = {
        // A third digit moves on; the user's own dot after it must not move on again.
        {"overwrite after a download", "192.168.1.10", 0, "*192.168.100.200", "", "192.168.100.200"},
        {"overwrite a shorter address", "10.0.0.2", 0, "*192.168.1.10", "", "192.168.1.10"},
        {"overwrite with mixed lengths", "1.2.3.4", 0, "*10.200.3.44", "", "10.200.3.44"},
        {"empty box", "", 0, "192.168.1.10", "", "192.168.1.10"},
        {"one-digit octets", "", 0, "1.2.3.4", "", "1.2.3.4"},
        {"two-digit octets", "", 0, "10.20.30.40", "", "10.20.30.40"},
        {"three-digit octets", "", 0, "100.200.250.255", "", "100.200.250.255"},
        {"a second dot does nothing", "", 0, "1..2", "", "1.2.."},
        {"a dot in an empty field does nothing", "", 0, ".5", "", "5..."},
        {"octet above 255", "", 0, "256.1", "", "255.1.."},
        // Backspace at the start of a field goes on in the field before, from its end.
        {"backspace across fields", "192.168.1.10", 3, "<<<<<9", "", "192.169.."},
        {"paste of a whole address", "", 0, "#", " 10.1.2.3\n", "10.1.2.3"},
        {"paste over a shown address", "192.168.1.10", 0, "#", "172.16.0.254", "172.16.0.254"},
        {"paste from the second field", "", 1, "#", "7.8", ".7.8."},
        {"paste of an octet above 255", "", 0, "#", "300.1.1.1", "255.1.1.1"},
        {"paste of a non-address is refused", "1.2.3.4", 0, "#", "a.b", "1.2.3.4"},
        {"paste of five octets is refused", "1.2.3.4", 0, "#", "5.6.7.8.9", "1.2.3.4"},
        {"paste of other digits is refused", "1.2.3.4", 0, "#", "١٩٢.١٦٨", "1.2.3.4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IpAddressEdit ip;
        configurator::gui::ActivateWindow(ip);
        const QStringList shown = QString(c.shown).split('.');
        for (int i = 0; i < 4 && shown.size() == 4; ++i) {
            ip.Field(i)->setText(shown[i]);
        }
        QApplication::clipboard()->setText(QString::fromUtf8(c.clipboard));
        ip.Field(c.field)->setFocus();
        ip.Field(c.field)->selectAll();
        TypeKeys(c.keys);
        EXPECT_EQ(FieldTexts(ip).toStdString(), c.expected);
    }
}

}  // namespace

}  // namespace kivrel::platform::qt

// The value box against the framed label it stands in for: the same pixels for the same text, in
// a fresh paint and after a change painted over the old text on screen, and no repaint for an
// unchanged text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBackingStore>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QWindow>

#include "platform/qt/DialogFont.h"
#include "platform/qt/DialogUnits.h"
#include "platform/qt/ValueBox.h"
#include "tests/configurator/gui/GuiTestSupport.h"

namespace kivrel::platform::qt {

namespace {

class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return QObject::eventFilter(watched, event);
    }
};

class ValueBoxTest : public ::testing::Test {
protected:
    ValueBoxTest() {
        label.setTextFormat(Qt::PlainText);
        label.setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label.setLineWidth(1);
        label.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        UseFont(DialogFont("Consolas", 12));
    }

    // Both boxes the size of a live value of the base window, 28 x 9 dialog units of font.
    void UseFont(const QFont& font) {
        window.setFont(font);
        const QSize size = DialogToPixels({0, 0, 28, 9}, BaseUnitsOf(font)).size();
        window.resize(3 * size.width(), 3 * size.height());
        label.setGeometry(QRect(QPoint(2, 2), size));
        box.setGeometry(QRect(QPoint(2, 4 + size.height()), size));
    }

    // What the window shows at widget's place, painted afresh.
    QImage Rendered(const QWidget& widget) {
        return window.grab(widget.geometry()).toImage().convertToFormat(QImage::Format_RGB32);
    }

    QWidget window;
    QLabel label{&window};
    ValueBox box{QString(), &window};
};

TEST_F(ValueBoxTest, LooksLikeASunkenLabelWithTheSameText) {
    const char* const texts[] = {
        "",
        "2048",
        "-1000",
        "12.549",
        "[0x00][0x00]",
        "[1.3][2.0]",
        "Ag|_^~",
        "电池电压",
        "LX中-5",
        "\t7",
        "123456789012345678901234567890",
    };
    // The dialog font, a smaller one, and a proportional face.
    const QFont fonts[] = {DialogFont("Consolas", 12), DialogFont("Consolas", 9), QFont("DejaVu Sans", 11)};
    for (const QFont& font : fonts) {
        UseFont(font);
        for (const bool enabled : {true, false}) {
            label.setEnabled(enabled);
            box.setEnabled(enabled);
            for (const char* text : texts) {
                SCOPED_TRACE(font.toString().toStdString() + " " + text + (enabled ? "" : ", disabled"));
                label.setText(configurator::gui::Q(text));
                box.SetText(configurator::gui::Q(text));
                EXPECT_EQ(box.Text(), configurator::gui::Q(text));
                EXPECT_EQ(Rendered(box), Rendered(label));
            }
        }
    }
}

TEST_F(ValueBoxTest, ChangedTextIsPaintedOverTheOldOneOnScreen) {
    window.show();
    ASSERT_TRUE(configurator::gui::WaitFor(
        [&] { return window.windowHandle() != nullptr && window.windowHandle()->isExposed(); }));
    // The box on the window's surface, where a change is painted over what was there before.
    const auto onScreen = [&] {
        QApplication::processEvents();
        const auto* surface = dynamic_cast<const QImage*>(window.backingStore()->paintDevice());
        const QRect place = box.geometry();
        const qreal scale = window.devicePixelRatioF();
        return surface->copy(QRectF(QPointF(place.topLeft()) * scale, QSizeF(place.size()) * scale).toRect());
    };
    // Longer, shorter, the same start, another start, text past the box's end, text in CJK; in
    // the dialog font, where a change repaints only the changed characters, and a proportional one.
    const char* const texts[] = {"-1000",
                                 "998",
                                 "",
                                 "12.549",
                                 "12.5",
                                 "12.577",
                                 "2.577",
                                 "12.577 V",
                                 "123456789012345678901234567890",
                                 "123456789012345678901234567899",
                                 "电池12",
                                 "电池13",
                                 "12",
                                 "[0x00][0x00]",
                                 "[0x00][0x0F]"};
    for (const QFont& font : {DialogFont("Consolas", 12), QFont("DejaVu Sans", 11)}) {
        UseFont(font);
        for (const char* text : texts) {
            SCOPED_TRACE(font.toString().toStdString() + " " + text);
            label.setText(configurator::gui::Q(text));
            box.SetText(configurator::gui::Q(text));
            QImage expected = Rendered(label);
            expected.setDevicePixelRatio(onScreen().devicePixelRatio());
            EXPECT_EQ(onScreen(), expected);
        }
    }
}

TEST_F(ValueBoxTest, UnchangedTextIsNotRepainted) {
    box.SetText(QStringLiteral("2048"));
    window.show();
    ASSERT_TRUE(configurator::gui::WaitFor(
        [&] { return window.windowHandle() != nullptr && window.windowHandle()->isExposed(); }));
    QApplication::processEvents();
    PaintCounter counter;
    box.installEventFilter(&counter);

    box.SetText(QStringLiteral("2048"));
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);

    box.SetText(QStringLiteral("2068"));
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, 1);
}

}  // namespace

}  // namespace kivrel::platform::qt

// Pixels of the two custom-drawn controls, read back from their own painting.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QScreen>
#include <QTest>
#include <climits>
#include <thread>

#include "configurator/gui/CProgressBar.h"
#include "configurator/gui/CRvkStaticEx.h"

namespace kivrel::configurator::gui {

namespace {

const QColor kGrey(230, 230, 230);
const QColor kGreen(6, 176, 37);

QImage Paint(QWidget& widget) { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// The bar is drawn as two GDI-style rectangles whose 2-pixel outline has the fill's own colour
// and lies inside the rectangle, so the painted area is exactly the rectangle: the green part is
// columns 0..n-1 of every row, n = width * percent / 100 truncated. Column n-1 is therefore the
// last green one (where the outline's right edge ends) and column n the first grey one; we check
// every pixel of every column, which includes both.
TEST(ProgressBarPixelTest, GreenFillsExactlyTheTruncatedShareOfTheWidth) {
    struct Case {
        int width;
        int32_t percent;
        int greenColumns;
    };
    const Case cases[] = {
        {200, 0, 0}, {200, 50, 100}, {200, 100, 200}, {100, 33, 33},   {10, 33, 3},
        {100, 1, 1}, {7, 99, 6},     {200, -5, 0},    {200, 250, 200}, {200, INT32_MAX, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " px at " + std::to_string(c.percent) + " %");
        CProgressBar bar;
        bar.resize(c.width, 12);
        bar.m_nPercent = c.percent;
        const QImage image = Paint(bar);
        ASSERT_EQ(image.width(), c.width);
        int wrong = 0;
        for (int x = 0; x < image.width(); ++x) {
            for (int y = 0; y < image.height(); ++y) {
                wrong += image.pixelColor(x, y) != (x < c.greenColumns ? kGreen : kGrey) ? 1 : 0;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// Text pixels: anything inside the frame that is not the background.
struct TextExtent {
    int left = INT_MAX;
    int right = -1;
    int bottom = -1;
    int bands = 0;  // runs of rows holding text, separated by empty rows
};

TextExtent ExtentOfText(const QImage& image, const QColor& background) {
    TextExtent extent;
    bool previousRowHadText = false;
    for (int y = 1; y < image.height() - 1; ++y) {
        bool rowHasText = false;
        for (int x = 1; x < image.width() - 1; ++x) {
            if (image.pixelColor(x, y) != background) {
                rowHasText = true;
                extent.left = std::min(extent.left, x);
                extent.right = std::max(extent.right, x);
                extent.bottom = y;
            }
        }
        extent.bands += rowHasText && !previousRowHadText ? 1 : 0;
        previousRowHadText = rowHasText;
    }
    return extent;
}

class FramedLabelPixelTest : public ::testing::Test {
protected:
    FramedLabelPixelTest() {
        QFont font(QStringLiteral("DejaVu Sans Mono"));
        font.setPixelSize(14);
        parent.setFont(font);
        label.setGeometry(0, 0, 120, 44);
    }
    QImage PaintWith(const QString& text) {
        label.SetText(text);
        return Paint(label);
    }
    QColor Background() const { return QApplication::palette().color(QPalette::Active, QPalette::Button); }

    QWidget parent;
    CRvkStaticEx label{&parent};
};

TEST_F(FramedLabelPixelTest, EmptyTextShowsAFramedButtonFaceArea) {
    const QImage image = PaintWith(QString());
    for (int x = 0; x < image.width(); ++x) {
        EXPECT_EQ(image.pixelColor(x, 0), QColor(Qt::black)) << x;
        EXPECT_EQ(image.pixelColor(x, image.height() - 1), QColor(Qt::black)) << x;
    }
    for (int y = 0; y < image.height(); ++y) {
        EXPECT_EQ(image.pixelColor(0, y), QColor(Qt::black)) << y;
        EXPECT_EQ(image.pixelColor(image.width() - 1, y), QColor(Qt::black)) << y;
    }
    EXPECT_EQ(ExtentOfText(image, Background()).bands, 0);
}

TEST_F(FramedLabelPixelTest, TextStartsFourPixelsInAndBreaksOnlyAtLineBreaks) {
    const TextExtent one = ExtentOfText(PaintWith(QStringLiteral("H")), Background());
    EXPECT_EQ(one.bands, 1);
    // Columns 1-3 stay empty; "H" has at most a pixel or two of side bearing.
    EXPECT_GE(one.left, 4);
    EXPECT_LE(one.left, 6);

    const TextExtent two = ExtentOfText(PaintWith(QStringLiteral("H\r\nH")), Background());
    EXPECT_EQ(two.bands, 2);
    EXPECT_EQ(two.left, one.left);
    EXPECT_EQ(two.right, one.right);  // the line break draws nothing of its own

    // A long line runs to the right edge and is cut there, not wrapped.
    const TextExtent longLine = ExtentOfText(PaintWith(QString(40, QLatin1Char('H'))), Background());
    EXPECT_EQ(longLine.bands, 1);
    EXPECT_GE(longLine.right, label.width() - 3);
}

TEST_F(FramedLabelPixelTest, AmpersandUnderlinesTheNextCharacter) {
    const TextExtent plain = ExtentOfText(PaintWith(QStringLiteral("H")), Background());
    const TextExtent marked = ExtentOfText(PaintWith(QStringLiteral("&H")), Background());
    EXPECT_EQ(marked.left, plain.left);      // the '&' itself is not drawn
    EXPECT_GT(marked.bottom, plain.bottom);  // the underline below the H
}

TEST_F(FramedLabelPixelTest, TextSetFromAnotherThreadIsShown) {
    std::thread worker([&] { label.SetText(QStringLiteral("LX:100")); });
    worker.join();
    QApplication::processEvents();  // runs the repaint request the worker queued
    EXPECT_EQ(label.Text(), QStringLiteral("LX:100"));
    EXPECT_EQ(ExtentOfText(Paint(label), Background()).bands, 1);
}

// What a shown label's paint events repainted, and how often.
class PaintRecorder : public QObject {
public:
    int paints = 0;
    QRegion last;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            last = static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }
};

// A report that changes in one byte repaints that byte's word, and the window then shows what a
// whole paint of the new text shows; the same report again repaints nothing.
TEST(FramedLabelRepaintTest, ChangedWordsOnlyAndNothingForTheSameText) {
    QWidget window;
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(14);
    window.setFont(font);
    window.resize(340, 64);
    auto* label = new CRvkStaticEx(&window);
    label->setGeometry(10, 10, 320, 44);
    PaintRecorder recorder;
    label->installEventFilter(&recorder);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto setAndPaint = [&](const QString& text) {
        const int before = recorder.paints;
        label->SetText(text);
        return QTest::qWaitFor([&] { return recorder.paints > before; });
    };
    ASSERT_TRUE(
        setAndPaint(QStringLiteral("01 00 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\r\n10 11 12 00 ")));
    ASSERT_TRUE(
        setAndPaint(QStringLiteral("01 5A 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\r\n10 11 12 5A ")));
    const QRect repainted = recorder.last.boundingRect();
    EXPECT_LT(repainted.width(), label->width() / 2);
    EXPECT_GT(repainted.height(), label->height() / 2);  // both lines, one word each

    const QImage shown = window.screen()
                             ->grabWindow(window.winId())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32)
                             .copy(label->geometry());
    EXPECT_EQ(shown, Paint(*label));

    const int paints = recorder.paints;
    label->SetText(QStringLiteral("01 5A 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\r\n10 11 12 5A "));
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    EXPECT_EQ(recorder.paints, paints);
}

}  // namespace

}  // namespace kivrel::configurator::gui

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "platform/qt/DialogFont.h"
#include "platform/qt/DialogUnits.h"

namespace kivrel::platform::qt {

namespace {

TEST(DialogUnitsTest, MulDivRoundsHalfAwayFromZero) {
    struct Case {
        int a, b, c, expected;
    };
    const Case cases[] = {
        {384, 10, 4, 960}, {268, 19, 8, 637},               // 636.5
        {219, 10, 4, 548},                                  // 547.5
        {99, 19, 8, 235},                                   // 235.125
        {-3, 5, 2, -8},                                     // -7.5
        {0, 19, 8, 0},     {2000000000, 3, 4, 1500000000},  // no overflow in between
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MulDivRound(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
    }
}

TEST(DialogUnitsTest, QuarterCharacterWideAndEighthCharacterHigh) {
    const DialogBaseUnits units{10, 19};
    EXPECT_EQ(DialogToPixels({6, 6, 62, 12}, units), QRect(15, 14, 155, 29));   // 14.25 and 28.5
    EXPECT_EQ(DialogToPixels({205, 17, 9, 8}, units), QRect(513, 40, 23, 19));  // 512.5, 40.375, 22.5
}

TEST(DialogUnitsTest, BaseUnitsOfAMonospaceFontAreItsCellSize) {
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setPixelSize(16);
    const QFontMetrics metrics(mono);
    // In a monospace font every letter has the same advance, so the average is that advance.
    EXPECT_EQ(BaseUnitsOf(mono),
              (DialogBaseUnits{metrics.horizontalAdvance(QLatin1Char('x')), metrics.height()}));
}

QImage Render(const QFont& font, const QString& text) {
    QImage image(200, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(2, 30, text);
    return image;
}

// Missing glyphs all draw as the same box, so two different Chinese texts would look alike.
TEST(DialogUnitsTest, DialogFontDrawsChineseGlyphs) {
    const QFont font = DialogFont("Consolas", 12);
    EXPECT_NE(Render(font, QString::fromUtf8("连接设备")), Render(font, QString::fromUtf8("参数重置")));
    EXPECT_EQ(QFontInfo(font).pointSize(), 12);
}

}  // namespace

}  // namespace kivrel::platform::qt

// The word cache must draw exactly the pixels drawText draws, in the fonts the windows use and in
// a proportional one with kerning.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <optional>
#include <vector>

#include "configurator/gui/WordGlyphCache.h"
#include "platform/qt/DialogFont.h"

namespace kivrel::configurator::gui {

namespace {

constexpr int kFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic;

QImage Canvas(const QSize& size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(240, 240, 240));
    return image;
}

QImage WithDrawText(const QFont& font, const QRect& area, const QSize& size, QString text) {
    QImage image = Canvas(size);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.setFont(font);
    painter.drawText(area, kFlags, text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    return image;
}

// Placed after previous, the placement of the text before, whose words may be taken over.
QImage WithCache(WordGlyphCache& cache, const QFont& font, const QRect& area, const QSize& size,
                 const QString& text, std::optional<WordGlyphCache::Placement>& previous) {
    QImage image = Canvas(size);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    const std::optional<WordGlyphCache::Placement> placement =
        cache.Place(font, area, text, previous ? &*previous : nullptr);
    previous = placement;
    EXPECT_TRUE(placement.has_value());
    if (placement) WordGlyphCache::Draw(painter, *placement, QRegion(QRect(QPoint(0, 0), size)));
    return image;
}

int DifferingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return a.width() * a.height();
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) differing += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    }
    return differing;
}

// Every byte value as a report shows it, at every place of a line, and texts of other shapes.
std::vector<QString> PlainTexts() {
    std::vector<QString> texts = {
        QString(),
        QStringLiteral("No gamepad data! Is the USB gamepad enabled?"),
        QStringLiteral("LX:100\r\nLY:-100"),
        QStringLiteral("  two  spaces, AV To Wa yo.\n\nafter an empty line"),
        QStringLiteral("ends with a break\r\n"),
        QStringLiteral("1\r\n2\r\n3\r\n4\r\n5\r\n6"),  // lines past the bottom
    };
    static const char kHex[] = "0123456789ABCDEF";
    const auto report = [](const std::vector<int>& bytes) {
        QString text;
        for (size_t i = 0; i < bytes.size(); ++i) {
            text += QChar(kHex[bytes[i] >> 4]);
            text += QChar(kHex[bytes[i] & 15]);
            text += i == 15 ? QStringLiteral("\r\n") : QStringLiteral(" ");
        }
        return text;
    };
    for (int first = 0; first < 256; first += 16) {
        std::vector<int> bytes;
        for (int i = 0; i < 20; ++i) bytes.push_back((first + i * 7) % 256);
        texts.push_back(report(bytes));
    }
    // Reports that change in two bytes, as a gamepad's do: the other words stay, or move when a
    // changed word is wider in a proportional font.
    for (int value = 0; value < 256; value += 5) {
        std::vector<int> bytes = {0x01, value, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09,
                                  0x0A, 0x0B,  0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12, 255 - value};
        texts.push_back(report(bytes));
    }
    return texts;
}

TEST(WordGlyphCacheTest, DrawsThePixelsOfDrawText) {
    QFont proportional(QStringLiteral("DejaVu Sans"));
    proportional.setPointSize(9);
    QFont serif(QStringLiteral("DejaVu Serif"));
    serif.setPixelSize(13);
    const QFont fonts[] = {platform::qt::DialogFont("Consolas", 12), proportional, serif};
    const QSize size(420, 40);
    const QRect area = QRect(QPoint(0, 0), size).translated(4, 0);
    for (const QFont& font : fonts) {
        WordGlyphCache cache;  // one per font: words already kept are drawn again from the cache
        std::optional<WordGlyphCache::Placement> previous;
        for (const QString& text : PlainTexts()) {
            SCOPED_TRACE((font.family() + QStringLiteral(": ") + text).toStdString());
            EXPECT_EQ(DifferingPixels(WithCache(cache, font, area, size, text, previous),
                                      WithDrawText(font, area, size, text)),
                      0);
        }
    }
}

TEST(WordGlyphCacheTest, LeavesTextThatIsNotPlainToDrawText) {
    const QString texts[] = {
        QStringLiteral("&H"),           QStringLiteral("tab\there"),
        QStringLiteral("bare\rreturn"), QStringLiteral("没有游戏手柄数据"),
        QStringLiteral("caf\u00e9"),
    };
    WordGlyphCache cache;
    for (const QString& text : texts) {
        EXPECT_FALSE(cache.Place(QFont(), QRect(0, 0, 100, 20), text).has_value()) << text.toStdString();
    }
}

}  // namespace

}  // namespace kivrel::configurator::gui

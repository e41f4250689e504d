// The word cache must draw exactly the pixels drawText draws, in the fonts the windows use and in
// a proportional one with kerning.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QStringList>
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

std::vector<QFont> Fonts() {
    QFont proportional(QStringLiteral("DejaVu Sans"));
    proportional.setPointSize(9);
    QFont serif(QStringLiteral("DejaVu Serif"));
    serif.setPixelSize(13);
    return {platform::qt::DialogFont("Consolas", 12), proportional, serif};
}

QStringList ByteWords() {
    QStringList words;
    for (int byte = 0; byte < 256; ++byte)
        words.append(QStringLiteral("%1").arg(byte, 2, 16, QChar(u'0')).toUpper());
    return words;
}

// Each text, drawn in turn from cache, shows the pixels drawText gives it.
void ExpectPixelsOfDrawText(WordGlyphCache& cache, const QFont& font, const QSize& size,
                            const std::vector<QString>& texts) {
    const QRect area = QRect(QPoint(0, 0), size).translated(4, 0);
    std::optional<WordGlyphCache::Placement> previous;
    for (const QString& text : texts) {
        SCOPED_TRACE((font.family() + QStringLiteral(": ") + text).toStdString());
        EXPECT_EQ(DifferingPixels(WithCache(cache, font, area, size, text, previous),
                                  WithDrawText(font, area, size, text)),
                  0);
    }
}

TEST(WordGlyphCacheTest, DrawsThePixelsOfDrawText) {
    for (const QFont& font : Fonts()) {
        WordGlyphCache cache;  // one per font: words already kept are drawn again from the cache
        ExpectPixelsOfDrawText(cache, font, QSize(420, 40), PlainTexts());
    }
}

// Words shaped together, cut out of one line, draw as the same words shaped alone.
TEST(WordGlyphCacheTest, PreparedWordsDrawThePixelsOfDrawText) {
    const QStringList words = ByteWords();
    std::vector<QString> rows;
    for (int row = 0; row < 16; ++row) rows.push_back(words.mid(row * 16, 16).join(u' '));
    for (const QFont& font : Fonts()) {
        WordGlyphCache cache;
        cache.Prepare(words);
        ExpectPixelsOfDrawText(cache, font, QSize(420, 24), rows);
    }
}

// Every pixel a word draws lies in the area its placement claims: a repaint of the changed words'
// areas would otherwise leave pieces of an old word behind.
TEST(WordGlyphCacheTest, PlacedWordsDrawOnlyInsideTheirArea) {
    const QStringList words = ByteWords();
    const QSize size(720, 24);  // the widest row of the largest font fits
    for (const bool prepared : {false, true}) {
        for (const QFont& font : Fonts()) {
            WordGlyphCache cache;
            if (prepared) cache.Prepare(words);
            for (int row = 0; row < 16; ++row) {
                const std::optional<WordGlyphCache::Placement> placement =
                    cache.Place(font, QRect(QPoint(4, 0), size), words.mid(row * 16, 16).join(u' '));
                ASSERT_TRUE(placement.has_value());
                for (const WordGlyphCache::PlacedWord& placed : *placement) {
                    SCOPED_TRACE((font.family() + QStringLiteral(": ") + placed.word->text).toStdString());
                    const QImage blank = Canvas(size);
                    QImage image = blank;
                    {
                        QPainter painter(&image);
                        painter.setPen(Qt::black);
                        WordGlyphCache::Draw(painter, {placed}, QRegion(image.rect()));
                    }
                    int outside = 0;
                    int inside = 0;
                    for (int y = 0; y < size.height(); ++y) {
                        for (int x = 0; x < size.width(); ++x) {
                            if (image.pixel(x, y) == blank.pixel(x, y)) continue;
                            (placed.area.contains(x, y) ? inside : outside) += 1;
                        }
                    }
                    EXPECT_GT(inside, 0);
                    EXPECT_EQ(outside, 0);
                }
            }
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

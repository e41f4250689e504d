// Giving back the font files' pages once the window is drawn: they leave the process's resident
// set, and glyphs read afterwards come from the files unchanged.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QPainterPath>
#include <QRawFont>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/qt/DialogFont.h"
#include "platform/qt/FontFilePages.h"

namespace kivrel::platform::qt {

namespace {

// Resident kilobytes of every mapped font file of this process.
size_t ResidentFontKb() {
    std::ifstream smaps("/proc/self/smaps");
    size_t kb = 0;
    bool font = false;
    for (std::string line; std::getline(smaps, line);) {
        const size_t pathAt = line.find(" /");
        if (line.find('-') < line.find(' ') && pathAt != std::string::npos) {
            const std::string path = line.substr(pathAt + 1);
            font = path.ends_with(".ttf") || path.ends_with(".ttc") || path.ends_with(".otf");
        } else if (font && line.rfind("Rss:", 0) == 0) {
            kb += std::strtoull(line.c_str() + 4, nullptr, 10);
            font = false;
        }
    }
    return kb;
}

std::vector<QPainterPath> Outlines(const QRawFont& face, const QString& text) {
    std::vector<QPainterPath> outlines;
    for (const quint32 glyph : face.glyphIndexesForString(text)) outlines.push_back(face.pathForGlyph(glyph));
    return outlines;
}

}  // namespace

TEST(FontFilePagesTest, ReleasesTheResidentPagesAndReadsTheSameGlyphsAgain) {
    const QString text = QStringLiteral("参数下载成功 COM20 0123");
    const QRawFont chinese = QRawFont::fromFont(DialogFont("Consolas", 12), QFontDatabase::SimplifiedChinese);
    const QRawFont latin = QRawFont::fromFont(DialogFont("Consolas", 12), QFontDatabase::Latin);
    const std::vector<QPainterPath> chineseBefore = Outlines(chinese, text);
    const std::vector<QPainterPath> latinBefore = Outlines(latin, text);
    const size_t residentKb = ResidentFontKb();
    if (residentKb == 0) GTEST_SKIP() << "no font file is mapped into this process";

    EXPECT_EQ(ReleaseFontFilePages(), residentKb * 1024);
    EXPECT_EQ(ResidentFontKb(), 0u);
    EXPECT_EQ(Outlines(chinese, text), chineseBefore);
    EXPECT_EQ(Outlines(latin, text), latinBefore);
    EXPECT_GT(ResidentFontKb(), 0u);  // read again from the files
}

}  // namespace kivrel::platform::qt

#include "platform/qt/DialogFont.h"

#include <QStringList>

namespace kivrel::platform::qt {

QFont DialogFont(const std::string& family, int pointSize) {
    QFont font;
    // The CJK face comes last: Latin text keeps the monospace look, Chinese glyphs come from it.
    font.setFamilies({QString::fromStdString(family), QStringLiteral("DejaVu Sans Mono"),
                      QStringLiteral("Liberation Mono"), QStringLiteral("WenQuanYi Micro Hei Mono"),
                      QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans Mono CJK SC")});
    font.setStyleHint(QFont::Monospace);
    font.setPointSize(pointSize);
    font.setWeight(QFont::Normal);
    return font;
}

}  // namespace kivrel::platform::qt

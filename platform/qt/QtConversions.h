#pragma once
#include <QColor>
#include <QString>
#include <string>

#include "platform/window/ColorRef.h"

namespace kivrel::platform::qt {

// Crossings between the core's types (UTF-8 strings, 0x00BBGGRR colours) and Qt's.

inline QColor ToQColor(platform::window::ColorRef color) {
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

inline QString ToQString(const std::string& text) { return QString::fromStdString(text); }

inline std::string ToStdString(const QString& text) { return text.toStdString(); }

/// Windows line breaks ("\r\n") as Qt line breaks ("\n").
inline QString WithQtLineBreaks(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

/// Qt line breaks as Windows line breaks, for texts handed back to the program logic.
inline QString WithWindowsLineBreaks(QString text) {
    return WithQtLineBreaks(std::move(text)).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

}  // namespace kivrel::platform::qt

/*
 * Turns dialog-unit rectangles into pixels: BaseUnitsOf measures the dialog font once, and
 * DialogToPixels scales each edge by it through MulDivRound.
 */
#include "platform/qt/DialogUnits.h"

#include <QFontMetrics>
#include <cstdint>
#include <cstdlib>

namespace kivrel::platform::qt {

DialogBaseUnits BaseUnitsOf(const QFont& font) {
    const QFontMetrics metrics(font);
    const int letters =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Adding 26, half of 52, rounds the average to the nearest pixel: 390 pixels of letters give
    // 8, not 7.
    return {(letters + 26) / 52, metrics.height()};
}

int MulDivRound(int a, int b, int c) {
    const int64_t product = static_cast<int64_t>(a) * b;
    const int64_t half = std::llabs(c) / 2;
    const bool negative = (product < 0) != (c < 0);
    // Rounding on the magnitudes sends halves away from zero: (5, 1, 2) gives 3 and (-5, 1, 2)
    // gives -3.
    const int64_t magnitude = (std::llabs(product) + half) / std::llabs(c);
    return static_cast<int>(negative ? -magnitude : magnitude);
}

QRect DialogToPixels(const DialogRect& rect, const DialogBaseUnits& units) {
    return {MulDivRound(rect.x, units.cx, 4), MulDivRound(rect.y, units.cy, 8),
            MulDivRound(rect.cx, units.cx, 4), MulDivRound(rect.cy, units.cy, 8)};
}

}  // namespace kivrel::platform::qt

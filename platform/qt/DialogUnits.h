#pragma once
#include <QFont>
#include <QRect>

#include "platform/qt/DialogTemplate.h"

namespace kivrel::platform::qt {

// Dialog units to pixels, computed from the dialog font the way the Windows dialog manager does:
// one horizontal unit is a quarter of the average character width, one vertical unit an eighth of
// the character height.
struct DialogBaseUnits {
    int cx = 0;  // average character width in pixels
    int cy = 0;  // character height in pixels
    bool operator==(const DialogBaseUnits&) const = default;
};

/// The base units of font: the width of the 52 Latin letters divided by 52, rounded, and the
/// font's height.
DialogBaseUnits BaseUnitsOf(const QFont& font);

/// a * b / c rounded half away from zero, without overflow for 32-bit operands.
int MulDivRound(int a, int b, int c);

/// A rectangle in dialog units as pixels.
QRect DialogToPixels(const DialogRect& rect, const DialogBaseUnits& units);

}  // namespace kivrel::platform::qt

#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/locale/UiText.h"

namespace kivrel::platform::qt {

// A dialog described as data, the way a resource template describes it: every control with its
// id, kind, text or items, and its place in dialog units.

enum class ControlKind {
    PushButton,     // tab stop
    CheckBox,       // automatic two-state, tab stop
    ComboDropDown,  // drop-down with an edit field, tab stop
    ComboDropList,  // drop-down list without edit field, tab stop
    Edit,           // single-line edit, horizontal auto-scroll, tab stop
    MultiLineEdit,  // multi-line edit, tab stop
    Label,          // plain static text, left aligned
    Value,          // static text with a sunken edge, vertically centred; custom controls sit in one
    RichLine,       // one-line rich edit with a sunken edge, tab stop
    IpAddress,      // four octets, one tab stop, starts blank
};

// Style bits of a control template.
enum ControlStyle : unsigned {
    kStyleNone = 0,
    kStyleHidden = 1u << 0,
    kStyleDisabled = 1u << 1,
    kStyleSorted = 1u << 2,    // combo boxes: entries kept in text order
    kStyleReadOnly = 1u << 3,  // edits and rich lines
};

// Position and size in dialog units.
struct DialogRect {
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    bool operator==(const DialogRect&) const = default;
};

struct ControlTemplate {
    int id = -1;  // -1 for labels that nobody addresses
    ControlKind kind = ControlKind::Label;
    std::string text;                // caption (UTF-8)
    std::vector<std::string> items;  // combo entries, in their order
    DialogRect rect;
    unsigned style = kStyleNone;
    // For combo boxes rect.cy is the height of the dropped-down list, as in a resource template.
    std::string toolTip{};  // the full text of a caption shortened to fit (UTF-8); empty for none
};

/// control with the translation of fullText as its tooltip: the full text of a caption that the
/// translation shortens to fit. Without a translation (the Chinese originals) there is none.
inline ControlTemplate WithFullText(ControlTemplate control, locale::UiText fullText) {
    control.toolTip = locale::TrIfTranslated(fullText);
    return control;
}

struct DialogTemplate {
    std::string caption;
    int cx = 0;  // client size in dialog units
    int cy = 0;
    std::string fontFamily;
    int fontPointSize = 0;
    std::vector<ControlTemplate> controls;  // creation and tab order
};

}  // namespace kivrel::platform::qt

#pragma once
#include "platform/qt/DialogTemplate.h"

namespace kivrel::rover::gui {

/// The window of KivrelRoverPC: 219 x 99 dialog units, every control with its id, kind, text,
/// items, place and initial style, in creation and tab order; its texts in the language of the
/// catalogue in use.
platform::qt::DialogTemplate RoverDialogTemplate();

}  // namespace kivrel::rover::gui

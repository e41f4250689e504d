#pragma once
#include "platform/qt/DialogTemplate.h"

namespace kivrel::base::gui {

/// The window of KivrelBaseMainPC: 384 x 268 dialog units, every control with its id, kind, text,
/// items, place and initial style, in creation and tab order; its texts in the language of the
/// catalogue in use.
platform::qt::DialogTemplate BaseDialogTemplate();

}  // namespace kivrel::base::gui

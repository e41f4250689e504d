#pragma once
#include "platform/qt/DialogTemplate.h"

/// The window of KivrelRoverPC: 219 x 99 dialog units, every control with its id, kind, text,
/// items, place and initial style, in creation and tab order.
const DialogTemplate& RoverDialogTemplate();

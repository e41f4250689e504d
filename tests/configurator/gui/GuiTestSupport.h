#pragma once
#include <QImage>
#include <QString>
#include <functional>
#include <string>

#include "platform/qt/DialogWindow.h"

class QWidget;

namespace kivrel::configurator::gui {

/// A short name of what kind of control widget is: "button", "check", "combo" (with edit field),
/// "list" (drop-down list), "edit", "multiedit", "label", "value", "rich", "ip", "progress",
/// "framedtext", or "?" for anything else.
std::string KindName(const QWidget* widget);

/// The id of the control of dialog that widget belongs to (widget itself or a part of it), or -2.
int OwningControlId(const platform::qt::DialogWindow& dialog, const QWidget* widget);

/// Shows window and makes it the active window, so that it has the keyboard.
void ActivateWindow(QWidget& window);

/// Sends a key press and release to widget, through the application as real keys travel.
void PressKey(QWidget* widget, int key, const QString& text = {});

/// Runs act on the next modal dialog as soon as it is open, from inside its event loop.
/// Gives up after a few seconds so that a box that never opens does not leave a timer behind.
void WhenModalOpens(std::function<void(QWidget*)> act);

/// Pumps the event loop until done() is true or a few seconds have passed; returns done().
bool WaitFor(const std::function<bool()>& done);

/// UTF-8 literal as QString.
inline QString Q(const char* text) { return QString::fromUtf8(text); }

}  // namespace kivrel::configurator::gui

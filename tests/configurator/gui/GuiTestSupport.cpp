/*
 * Shared helpers for the widget tests: classifying a control widget by its Qt type, mapping a
 * widget back to the id of the dialog control it belongs to, making a window active, sending key
 * events, acting on a modal dialog from inside its own event loop, and waiting on a condition. The
 * modal and wait helpers only make progress while the Qt event loop runs, either a nested exec()
 * loop or the pumping that WaitFor does itself.
 */
#include "tests/configurator/gui/GuiTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <memory>

#include "configurator/gui/CProgressBar.h"
#include "configurator/gui/CRvkStaticEx.h"
#include "platform/qt/DialogWindow.h"
#include "platform/qt/IpAddressEdit.h"
#include "platform/qt/RichEditLine.h"
#include "platform/qt/ValueBox.h"

namespace kivrel::configurator::gui {

// The checks run in order and the first match wins, so QLabel is tested last: any earlier type
// that derives from it keeps its own name, and a plain QLabel counts as "value" whenever it has a
// frame.
std::string KindName(const QWidget* widget) {
    if (dynamic_cast<const QPushButton*>(widget) != nullptr) {
        return "button";
    }
    if (dynamic_cast<const QCheckBox*>(widget) != nullptr) {
        return "check";
    }
    if (const auto* combo = dynamic_cast<const QComboBox*>(widget)) {
        return combo->isEditable() ? "combo" : "list";
    }
    if (dynamic_cast<const QLineEdit*>(widget) != nullptr) {
        return "edit";
    }
    if (dynamic_cast<const QPlainTextEdit*>(widget) != nullptr) {
        return "multiedit";
    }
    if (dynamic_cast<const platform::qt::RichEditLine*>(widget) != nullptr) {
        return "rich";
    }
    if (dynamic_cast<const platform::qt::IpAddressEdit*>(widget) != nullptr) {
        return "ip";
    }
    if (dynamic_cast<const CProgressBar*>(widget) != nullptr) {
        return "progress";
    }
    if (dynamic_cast<const CRvkStaticEx*>(widget) != nullptr) {
        return "framedtext";
    }
    if (dynamic_cast<const platform::qt::ValueBox*>(widget) != nullptr) {
        return "value";
    }
    if (const auto* label = dynamic_cast<const QLabel*>(widget)) {
        return label->frameShape() == QFrame::NoFrame ? "label" : "value";
    }
    return "?";
}

// Walks up from widget through its parents, scanning every control at each level, so a child such
// as a combo's inner line edit resolves to its control; entries with a negative id are skipped and
// the climb goes on.
int OwningControlId(const platform::qt::DialogWindow& dialog, const QWidget* widget) {
    for (; widget != nullptr; widget = widget->parentWidget()) {
        for (const auto& [control, owner] : dialog.Controls()) {
            if (owner == widget && control.id >= 0) {
                return control.id;
            }
        }
    }
    return -2;
}

void ActivateWindow(QWidget& window) {
    window.show();
    window.activateWindow();
    // Processing events here lets the activation be handled before any key is sent.
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
}

void PressKey(QWidget* widget, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

// The lambda's captures are const, so the tick counter lives in a shared int; polling every 5 ms
// for up to 1000 ticks gives up after about five seconds, and the timer then deletes itself either
// way.
void WhenModalOpens(std::function<void(QWidget*)> act) {
    auto* timer = new QTimer;
    auto ticks = std::make_shared<int>(0);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, ticks, act = std::move(act)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr || ++*ticks > 1000) {
            timer->stop();
            timer->deleteLater();
            if (modal != nullptr) {
                // Called from the timer, which runs inside the modal's nested loop, so act can
                // accept or reject it.
                act(modal);
            }
        }
    });
    timer->start();
}

bool WaitFor(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    // Checks done() roughly every few milliseconds for up to 5000 ms; the final call decides the
    // result, so a condition met right at the deadline still counts.
    while (!done() && clock.elapsed() < 5000) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return done();
}

}  // namespace kivrel::configurator::gui

#include "platform/qt/EmptyDropList.h"

#include <QKeyEvent>

namespace kivrel::platform::qt {

EmptyDropList::EmptyDropList(QWidget* parent) : QFrame(parent, Qt::Popup) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

void EmptyDropList::DropDownBelow(QWidget* box) {
    const int rowHeight = box->fontMetrics().height() + 2;
    setGeometry(QRect(box->mapToGlobal(QPoint(0, box->height())), QSize(box->width(), rowHeight)));
    show();
    setFocus(Qt::PopupFocusReason);
}

void EmptyDropList::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const bool altUp = key == Qt::Key_Up && (event->modifiers() & Qt::AltModifier);
    if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F4 ||
        altUp) {
        hide();
    }
    // Every other key goes nowhere while the list is open, as in an open list with no entries.
    event->accept();
}

}  // namespace kivrel::platform::qt

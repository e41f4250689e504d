#include "platform/qt/DropDownComboBox.h"

#include <QWheelEvent>

#include "platform/qt/EmptyDropList.h"

namespace kivrel::platform::qt {

DropDownComboBox::DropDownComboBox(QWidget* parent)
    : QComboBox(parent), m_emptyList(new EmptyDropList(this)) {}

void DropDownComboBox::showPopup() {
    if (m_onDropDown) {
        m_onDropDown();
    }
    if (count() == 0) {
        // Qt opens nothing for an empty box, and Escape would then reach the window and close it.
        m_emptyList->DropDownBelow(this);
        return;
    }
    QComboBox::showPopup();
}

void DropDownComboBox::hidePopup() {
    m_emptyList->hide();
    QComboBox::hidePopup();
}

int DropDownComboBox::SelectedIndex() const {
    if (!isEditable()) {
        return currentIndex();
    }
    const QString text = currentText();
    if (currentIndex() >= 0 && itemText(currentIndex()).compare(text, Qt::CaseInsensitive) == 0) {
        return currentIndex();  // the entry chosen, even when another one has the same text
    }
    return text.isEmpty() ? -1 : findText(text, Qt::MatchFixedString);
}

void DropDownComboBox::wheelEvent(QWheelEvent* event) {
    // A wheel turned while the mouse merely passes over the box must not change a setting.
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

}  // namespace kivrel::platform::qt

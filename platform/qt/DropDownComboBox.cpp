#include "platform/qt/DropDownComboBox.h"

#include <QCompleter>
#include <QLineEdit>
#include <QWheelEvent>

#include "platform/qt/EmptyDropList.h"

namespace kivrel::platform::qt {

DropDownComboBox::DropDownComboBox(QWidget* parent) : QComboBox(parent) {}

void DropDownComboBox::SetEditableWithoutCompletion(QCompleter& standIn) {
    // Not setEditable: it builds the drop-down list at once (Qt builds it anyway when the list
    // first drops down), and Qt gives a new edit field a completer with a model of its own unless
    // the field has one. The lent stand-in avoids that; completion is then taken away.
    auto* edit = new QLineEdit(this);
    edit->setPalette(palette());
    edit->setCompleter(&standIn);
    setLineEdit(edit);
    setCompleter(nullptr);
}

void DropDownComboBox::showPopup() {
    if (m_onDropDown) {
        m_onDropDown();
    }
    if (count() == 0) {
        // Qt opens nothing for an empty box, and Escape would then reach the window and close it.
        if (m_emptyList == nullptr) {
            m_emptyList = new EmptyDropList(this);
        }
        m_emptyList->DropDownBelow(this);
        return;
    }
    QComboBox::showPopup();
}

void DropDownComboBox::hidePopup() {
    if (m_emptyList != nullptr) {
        m_emptyList->hide();
    }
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

#include "platform/qt/DropDownComboBox.h"

void DropDownComboBox::showPopup() {
    if (m_onDropDown) {
        m_onDropDown();
    }
    QComboBox::showPopup();
}

#pragma once
#include <QFrame>

namespace kivrel::platform::qt {

// The list an empty combo box drops down: a blank popup one row high under the box. Like any
// dropped-down list it takes the keys while open; Escape, Enter, F4 or Alt+Up close only the list.
class EmptyDropList : public QFrame {
public:
    explicit EmptyDropList(QWidget* parent);

    /// Opens the list under box, as wide as the box.
    void DropDownBelow(QWidget* box);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace kivrel::platform::qt

#pragma once
#include <QComboBox>
#include <functional>

class QCompleter;

namespace kivrel::platform::qt {

class EmptyDropList;

// A combo box that tells its owner when its list is about to drop down, before the list is shown,
// so that the owner can refill the entries first. It keeps the platform's habits where Qt's differ:
// an empty box still drops down an (empty) list, the wheel turns it only while it has the keyboard
// focus, and the selection of a box with an edit field follows the typed text.
class DropDownComboBox : public QComboBox {
public:
    explicit DropDownComboBox(QWidget* parent = nullptr);

    /// Gives the box an edit field in which typing never completes an entry. standIn: a completer
    /// that no edit field uses, lent for the call only; one serves every box of a window.
    void SetEditableWithoutCompletion(QCompleter& standIn);
    void SetDropDownHandler(std::function<void()> handler) { m_onDropDown = std::move(handler); }
    void showPopup() override;
    void hidePopup() override;

    /// The selected entry, -1 when none. In a box with an edit field that is the entry whose text
    /// the field shows (without regard to case), so typed text that names no entry selects none.
    int SelectedIndex() const;

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    std::function<void()> m_onDropDown;
    EmptyDropList* m_emptyList = nullptr;  // made when an empty box first drops down
};

}  // namespace kivrel::platform::qt

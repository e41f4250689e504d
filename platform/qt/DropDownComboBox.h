#pragma once
#include <QComboBox>
#include <functional>

// A combo box that tells its owner when its list is about to drop down, before the list is shown,
// so that the owner can refill the entries first.
class DropDownComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;

    void SetDropDownHandler(std::function<void()> handler) { m_onDropDown = std::move(handler); }
    void showPopup() override;

private:
    std::function<void()> m_onDropDown;
};

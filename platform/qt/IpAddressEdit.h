#pragma once
#include <QFrame>
#include <array>
#include <cstdint>

class QLineEdit;

// The IP-address control: four octet fields 0-255 in one sunken box. It starts blank; a blank
// field counts as 0 when the address is read. The box is one tab stop (its first field).
class IpAddressEdit : public QFrame {
public:
    explicit IpAddressEdit(QWidget* parent = nullptr);

    /// The packed address a*2^24 + b*2^16 + c*2^8 + d; blank fields count as 0.
    uint32_t Address() const;
    /// Shows all four octets of address.
    void SetAddress(uint32_t address);
    bool IsBlank() const;
    QLineEdit* Field(int index) const { return m_fields.at(static_cast<size_t>(index)); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnFieldEdited(int index);
    void FocusField(int index);
    int IndexOf(QObject* field) const;

    std::array<QLineEdit*, 4> m_fields{};
};

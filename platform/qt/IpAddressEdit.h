#pragma once
#include <QFrame>
#include <array>
#include <cstdint>

class QLineEdit;

namespace kivrel::platform::qt {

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
    /// Focus on field index with its whole text selected, as after a move to the next octet.
    void FocusField(int index);
    /// Focus on field index with the cursor at its start or end.
    void PlaceCursor(int index, bool atEnd);
    /// Spreads a dotted address on the clipboard over the fields from index on; false when the
    /// clipboard holds no dotted address.
    bool PasteAddress(int index);
    int IndexOf(QObject* field) const;

    std::array<QLineEdit*, 4> m_fields{};
};

}  // namespace kivrel::platform::qt

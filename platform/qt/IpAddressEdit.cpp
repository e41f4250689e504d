#include "platform/qt/IpAddressEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QValidator>
#include <algorithm>
#include <optional>

namespace kivrel::platform::qt {

namespace {
constexpr int kOctetMax = 255;

bool IsAsciiDigits(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// What a field takes: up to three ASCII digits (a check by hand: a regular expression would load
// its library's pages for this alone).
class OctetDigits : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        return input.size() <= 3 && IsAsciiDigits(input) ? Acceptable : Invalid;
    }
};

// "a.b", "a.b.c" or "a.b.c.d" of up to three digits each, blanks around allowed: its octets.
std::optional<QStringList> DottedOctets(const QString& text) {
    const QStringList octets = text.trimmed().split(QLatin1Char('.'));
    if (octets.size() < 2 || octets.size() > 4) {
        return std::nullopt;
    }
    for (const QString& octet : octets) {
        if (octet.size() > 3 || !IsAsciiDigits(octet)) {
            return std::nullopt;
        }
    }
    return octets;
}

}  // namespace

IpAddressEdit::IpAddressEdit(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(0);
    auto* digits = new OctetDigits(this);
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (i > 0) {
            auto* dot = new QLabel(QStringLiteral("."), this);
            dot->setAlignment(Qt::AlignCenter);
            layout->addWidget(dot);
        }
        auto* field = new QLineEdit(this);
        field->setFrame(false);
        field->setAlignment(Qt::AlignCenter);
        field->setValidator(digits);
        field->setMaxLength(3);
        field->installEventFilter(this);
        // Only the first field takes Tab: the whole control is one stop in the dialog's tab order.
        field->setFocusPolicy(i == 0 ? Qt::StrongFocus : Qt::ClickFocus);
        connect(field, &QLineEdit::textEdited, this, [this, i] { OnFieldEdited(static_cast<int>(i)); });
        layout->addWidget(field, 1);
        m_fields[i] = field;
    }
    setFocusProxy(m_fields[0]);
    setFocusPolicy(Qt::StrongFocus);
}

uint32_t IpAddressEdit::Address() const {
    uint32_t address = 0;
    for (const QLineEdit* field : m_fields) {
        address = (address << 8) | static_cast<uint32_t>(field->text().toInt());  // blank gives 0
    }
    return address;
}

void IpAddressEdit::SetAddress(uint32_t address) {
    for (size_t i = 0; i < m_fields.size(); ++i) {
        m_fields[i]->setText(QString::number((address >> (24 - 8 * i)) & 0xFF));
    }
}

bool IpAddressEdit::IsBlank() const {
    for (const QLineEdit* field : m_fields) {
        if (!field->text().isEmpty()) {
            return false;
        }
    }
    return true;
}

void IpAddressEdit::OnFieldEdited(int index) {
    QLineEdit* field = Field(index);
    // An octet above 255 is corrected to 255 as it is typed, so the control never holds one.
    if (field->text().toInt() > kOctetMax) {
        field->setText(QString::number(kOctetMax));
    }
    if (field->text().size() == 3 && field->cursorPosition() == 3 && index < 3) {
        FocusField(index + 1);
    }
}

void IpAddressEdit::FocusField(int index) {
    QLineEdit* field = Field(index);
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
}

void IpAddressEdit::PlaceCursor(int index, bool atEnd) {
    QLineEdit* field = Field(index);
    field->setFocus(Qt::OtherFocusReason);
    field->setCursorPosition(atEnd ? static_cast<int>(field->text().size()) : 0);
}

bool IpAddressEdit::PasteAddress(int index) {
    // Digits and dots only, with at least one dot: anything else is left to the field's own paste.
    const std::optional<QStringList> pasted = DottedOctets(QApplication::clipboard()->text());
    if (!pasted) {
        return false;
    }
    const QStringList& octets = *pasted;
    int last = index;
    for (int i = 0; i < octets.size() && index + i < 4; ++i) {
        last = index + i;
        Field(last)->setText(octets[i].isEmpty() ? QString()
                                                 : QString::number(std::min(octets[i].toInt(), kOctetMax)));
    }
    PlaceCursor(last, true);
    return true;
}

int IpAddressEdit::IndexOf(QObject* field) const {
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i] == field) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool IpAddressEdit::eventFilter(QObject* watched, QEvent* event) {
    const int index = IndexOf(watched);
    if (index < 0 || event->type() != QEvent::KeyPress) {
        return QFrame::eventFilter(watched, event);
    }
    auto* key = static_cast<QKeyEvent*>(event);
    QLineEdit* field = Field(index);
    const bool wholeSelected = !field->text().isEmpty() && field->selectedText() == field->text();
    const bool atStart = !field->hasSelectedText() && field->cursorPosition() == 0;
    const bool atEnd = !field->hasSelectedText() && field->cursorPosition() == field->text().size();
    // The dot moves on to the next octet, as typing an address from left to right expects. Right
    // after a third digit has moved on (the next field selected, or its cursor at the start) the
    // user's own dot for that octet does nothing, so it cannot skip a field.
    if (key->text() == QStringLiteral(".")) {
        if (index < 3 && !field->text().isEmpty() && !wholeSelected && field->cursorPosition() > 0) {
            FocusField(index + 1);
        }
        return true;
    }
    if (key->matches(QKeySequence::Paste)) {
        return PasteAddress(index) || QFrame::eventFilter(watched, event);
    }
    // Backspace and the arrows cross into the neighbouring field at its near end, as the cursor
    // would move through one long text.
    if ((key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Left) && atStart && index > 0) {
        PlaceCursor(index - 1, true);
        return true;
    }
    if (key->key() == Qt::Key_Right && atEnd && index < 3) {
        PlaceCursor(index + 1, false);
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

}  // namespace kivrel::platform::qt

/*
 * Builds a fixed-size Qt dialog from a DialogTemplate and lets callers reach its controls by id.
 * The constructor makes each control in template order and sizes it by the base units of the
 * dialog font. It applies the hidden, disabled and tooltip settings and wires button clicks and
 * combo choices to OnControlNotify. m_byId maps ids to widgets, and m_ordered keeps each template
 * with its widget. The text, item and state accessors find the widget by id and branch on its Qt
 * type. An application-wide event filter turns Enter into OnEnterKey and serves tooltips from
 * callbacks, while FinishOnce runs OnWindowClosing once, whichever way the dialog ends.
 */
#include "platform/qt/DialogWindow.h"

#include <malloc.h>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCompleter>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <algorithm>

#include "platform/qt/DialogFont.h"
#include "platform/qt/DropDownComboBox.h"
#include "platform/qt/FontFilePages.h"
#include "platform/qt/IpAddressEdit.h"
#include "platform/qt/QtConversions.h"
#include "platform/qt/RichEditLine.h"
#include "platform/qt/ValueBox.h"

namespace kivrel::platform::qt {

namespace {

QStringList ToQStringList(const std::vector<std::string>& items) {
    QStringList list;
    for (const std::string& item : items) {
        list.append(ToQString(item));
    }
    return list;
}

QStringList SortedIfAsked(QStringList items, unsigned style) {
    if (style & kStyleSorted) {
        items.sort(Qt::CaseInsensitive);  // COM10 before COM3, as a sorted list box keeps them
    }
    return items;
}

QLabel* CreateLabel(const ControlTemplate& control, QWidget* parent) {
    auto* label = new QLabel(ToQString(control.text), parent);
    label->setTextFormat(Qt::PlainText);  // program texts are never markup
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// Sets the geometry itself, because the template height belongs to the list; CreateControl returns
// the combo without applying the common geometry.
DropDownComboBox* CreateCombo(const ControlTemplate& control, QWidget* parent, const QRect& rect,
                              QCompleter& completerStandIn) {
    auto* combo = new DropDownComboBox(parent);
    // The template height is the dropped-down list's: the closed box takes the font's height. Taken
    // while the box is empty, as Qt's size hint would measure every entry for a width not used here.
    const int closedHeight = combo->sizeHint().height();
    combo->setGeometry(rect.x(), rect.y(), rect.width(), closedHeight);
    // Each row is the font height plus two pixels. A template height of 100 with a closed box of
    // 24 and rows of 16 shows (100-24)/16 = 4 entries. At least one entry shows even when the
    // rectangle is shorter than the closed box.
    const int rowHeight = std::max(1, combo->fontMetrics().height() + 2);
    combo->setMaxVisibleItems(std::max(1, (rect.height() - closedHeight) / rowHeight));
    // Filled before it gets its edit field: Qt selects the first entry of a box that is filled, and
    // an edit field would lay that text out only for it to be cleared.
    combo->addItems(SortedIfAsked(ToQStringList(control.items), control.style));
    // Nothing is selected after filling, so the box stays blank until the program or the user
    // picks an entry.
    combo->setCurrentIndex(-1);
    if (control.kind == ControlKind::ComboDropDown) {
        combo->SetEditableWithoutCompletion(completerStandIn);  // typing never completes entries
        combo->setInsertPolicy(QComboBox::NoInsert);            // nor adds them
    }
    return combo;
}

}  // namespace

DialogWindow::DialogWindow(const DialogTemplate& dialogTemplate, QWidget* parent)
    : QDialog(parent), m_toolTip(this) {
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(ToQString(dialogTemplate.caption));
    setFont(DialogFont(dialogTemplate.fontFamily, dialogTemplate.fontPointSize));
    // The font is set before the base units are taken, and the units are taken before any control
    // is made, because every pixel size derives from them.
    m_units = BaseUnitsOf(font());
    // The client area is the template's cx by cy, converted with the same units as the controls.
    setFixedSize(DialogToPixels({0, 0, dialogTemplate.cx, dialogTemplate.cy}, m_units).size());

    // Creation order is the focus chain, so Tab follows the template.
    QCompleter completerStandIn;
    for (const ControlTemplate& control : dialogTemplate.controls) {
        // Each widget is created with the dialog as its Qt parent, so the dialog deletes them with
        // itself.
        QWidget* widget = CreateControl(control, completerStandIn);
        if (control.style & kStyleHidden) {
            widget->setHidden(true);
        }
        if (control.style & kStyleDisabled) {
            widget->setEnabled(false);
        }
        if (!control.toolTip.empty()) {
            widget->setToolTip(ToQString(control.toolTip));
        }
        ConnectNotifications(control, widget);
        // m_ordered keeps a copy of every template, which StyleOf and showEvent read later;
        // controls with a negative id are kept only here.
        m_ordered.emplace_back(control, widget);
        if (control.id >= 0) {
            // A repeated id overwrites the earlier entry, so Control returns the later widget.
            m_byId[control.id] = widget;
        }
    }
    // Before a changed widget is painted, Qt checks it against each sibling stacked above it.
    // Value boxes change most often and overlap no other control: on top, they have none above.
    for (const auto& [control, widget] : m_ordered) {
        if (control.kind == ControlKind::Value) {
            widget->raise();
        }
    }
    // Filtering the whole application shows this dialog the key and tooltip events of child
    // widgets and viewports before they handle them; the destructor removes the filter.
    qApp->installEventFilter(this);
}

DialogWindow::~DialogWindow() { qApp->removeEventFilter(this); }

// Combos, labels and value boxes return early with their own geometry and focus policy. Every
// other kind falls through to take strong focus and the template rectangle.
QWidget* DialogWindow::CreateControl(const ControlTemplate& control, QCompleter& completerStandIn) {
    const QRect rect = DialogToPixels(control.rect, m_units);
    const QString text = ToQString(control.text);
    const bool readOnly = (control.style & kStyleReadOnly) != 0;
    QWidget* widget = nullptr;
    switch (control.kind) {
        case ControlKind::PushButton: {
            auto* button = new QPushButton(text, this);
            button->setAutoDefault(false);  // Enter never presses a button
            widget = button;
            break;
        }
        case ControlKind::CheckBox:
            widget = new QCheckBox(text, this);
            break;
        case ControlKind::ComboDropDown:
        case ControlKind::ComboDropList: {
            QComboBox* combo = CreateCombo(control, this, rect, completerStandIn);
            // Strong focus means the combo takes the focus both by Tab and by a click.
            combo->setFocusPolicy(Qt::StrongFocus);
            return combo;
        }
        case ControlKind::Edit: {
            auto* edit = new QLineEdit(text, this);
            edit->setReadOnly(readOnly);
            widget = edit;
            break;
        }
        case ControlKind::MultiLineEdit: {
            // Text enters with Qt line breaks, and TextOf turns it back into Windows line breaks,
            // so callers see one form both ways.
            auto* edit = new QPlainTextEdit(WithQtLineBreaks(text), this);
            edit->setReadOnly(readOnly);
            edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            edit->document()->setDocumentMargin(2);
            widget = edit;
            break;
        }
        case ControlKind::Label:
        case ControlKind::Value:
            if (control.kind == ControlKind::Label) {
                widget = CreateLabel(control, this);
            } else {
                widget = new ValueBox(text, this);
            }
            // Labels and value boxes never take focus, so both Tab and the first-show focus pass
            // over them.
            widget->setFocusPolicy(Qt::NoFocus);
            widget->setGeometry(rect);
            return widget;
        case ControlKind::RichLine: {
            auto* rich = new RichEditLine(this);
            rich->setReadOnly(readOnly);
            rich->setPlainText(text);
            widget = rich;
            break;
        }
        case ControlKind::IpAddress:
            widget = new IpAddressEdit(this);
            break;
    }
    // Every ControlKind has a case, and each case that reaches here has set widget.
    widget->setFocusPolicy(Qt::StrongFocus);
    widget->setGeometry(rect);
    return widget;
}

// Only buttons and DropDownComboBox widgets send notifications; edits, labels and the rest send
// none. The id is captured by value for each control.
void DialogWindow::ConnectNotifications(const ControlTemplate& control, QWidget* widget) {
    const int id = control.id;
    if (auto* button = dynamic_cast<QAbstractButton*>(widget)) {
        // clicked comes from the mouse or Space, never from setChecked.
        connect(button, &QAbstractButton::clicked, this,
                [this, id] { OnControlNotify(id, ControlNotification::Clicked); });
    } else if (auto* combo = dynamic_cast<DropDownComboBox*>(widget)) {
        // activated is the user's choice only; the program's setCurrentIndex does not emit it.
        connect(combo, &QComboBox::activated, this,
                [this, id] { OnControlNotify(id, ControlNotification::SelectionChanged); });
        combo->SetDropDownHandler([this, id] { OnControlNotify(id, ControlNotification::DropDown); });
    }
}

// Returns null for an unknown id. dynamic_cast of a null pointer yields null, so the accessors
// below ignore unknown ids.
QWidget* DialogWindow::Control(int id) const {
    const auto found = m_byId.find(id);
    return found == m_byId.end() ? nullptr : found->second;
}

// Tests each type in turn, and the first match answers. An unknown id, a blank IP address or any
// other widget gives an empty string.
QString DialogWindow::TextOf(int id) const {
    QWidget* widget = Control(id);
    if (auto* button = dynamic_cast<QAbstractButton*>(widget)) {
        return button->text();
    }
    if (auto* edit = dynamic_cast<QLineEdit*>(widget)) {
        return edit->text();
    }
    if (auto* multi = dynamic_cast<QPlainTextEdit*>(widget)) {
        return WithWindowsLineBreaks(multi->toPlainText());
    }
    if (auto* rich = dynamic_cast<QTextEdit*>(widget)) {
        return rich->toPlainText();
    }
    if (auto* value = dynamic_cast<ValueBox*>(widget)) {
        return value->Text();
    }
    if (auto* label = dynamic_cast<QLabel*>(widget)) {
        return label->text();
    }
    if (auto* combo = dynamic_cast<QComboBox*>(widget)) {
        return combo->currentText();
    }
    // The first octet sits in the top byte, so 0x0A000001 formats as 10.0.0.1.
    if (auto* ip = dynamic_cast<IpAddressEdit*>(widget); ip != nullptr && !ip->IsBlank()) {
        const uint32_t a = ip->Address();
        return QStringLiteral("%1.%2.%3.%4")
            .arg(a >> 24)
            .arg((a >> 16) & 0xFF)
            .arg((a >> 8) & 0xFF)
            .arg(a & 0xFF);
    }
    return {};
}

// Uses the same type order as TextOf. A combo takes text only when it has an edit field, and an IP
// edit or an unknown id ignores the call.
void DialogWindow::SetTextOf(int id, const QString& text) {
    QWidget* widget = Control(id);
    if (auto* button = dynamic_cast<QAbstractButton*>(widget)) {
        button->setText(text);
    } else if (auto* edit = dynamic_cast<QLineEdit*>(widget)) {
        edit->setText(text);
    } else if (auto* multi = dynamic_cast<QPlainTextEdit*>(widget)) {
        multi->setPlainText(WithQtLineBreaks(text));
    } else if (auto* rich = dynamic_cast<QTextEdit*>(widget)) {
        rich->setPlainText(text);
    } else if (auto* value = dynamic_cast<ValueBox*>(widget)) {
        value->SetText(text);
    } else if (auto* label = dynamic_cast<QLabel*>(widget)) {
        label->setText(text);
    } else if (auto* combo = dynamic_cast<QComboBox*>(widget); combo && combo->isEditable()) {
        combo->setEditText(text);
    }
}

// Searches m_ordered in order, so the first template with that id answers, and an id bound to a
// custom control still reports the template's style.
unsigned DialogWindow::StyleOf(int id) const {
    for (const auto& [control, widget] : m_ordered) {
        if (control.id == id) {
            return control.style;
        }
    }
    return kStyleNone;
}

// Replaces all entries, sorting them when the template asks for it, and leaves nothing selected,
// as CreateCombo does.
void DialogWindow::SetComboItems(int id, QStringList items) {
    auto* combo = ControlAs<QComboBox>(id);
    if (combo == nullptr) {
        return;
    }
    combo->clear();
    combo->addItems(SortedIfAsked(std::move(items), StyleOf(id)));
    combo->setCurrentIndex(-1);
}

void DialogWindow::SelectComboItem(int id, int index) {
    if (auto* combo = ControlAs<QComboBox>(id)) {
        // An index outside the list clears the selection rather than being passed on: index 5 of a
        // three-entry box selects nothing.
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
    }
}

// Reads through DropDownComboBox, so an unknown id or a widget of another type gives -1.
int DialogWindow::SelectedComboItem(int id) const {
    const auto* combo = ControlAs<DropDownComboBox>(id);
    return combo != nullptr ? combo->SelectedIndex() : -1;
}

void DialogWindow::EnableControls(std::span<const int> ids, bool enable) {
    for (const int id : ids) {
        if (QWidget* widget = Control(id)) {
            widget->setEnabled(enable);
        }
    }
}

void DialogWindow::ShowControls(std::span<const int> ids, bool show) {
    for (const int id : ids) {
        if (QWidget* widget = Control(id)) {
            widget->setHidden(!show);
        }
    }
}

// Takes ownership of control. It is deleted when the id is unknown; otherwise it becomes a child
// of the box and is deleted along with the box.
void DialogWindow::BindCustomControl(int id, QWidget* control) {
    QWidget* box = Control(id);
    if (box == nullptr) {
        delete control;
        return;
    }
    control->setParent(box);
    const auto* frame = dynamic_cast<QFrame*>(box);
    // Inside a QFrame the control fills the contents rectangle, which keeps the frame's border
    // outside it.
    control->setGeometry(frame != nullptr ? frame->contentsRect() : box->rect());
    control->setFocusPolicy(Qt::NoFocus);
    control->show();
    // From here on the id names the custom control, so TextOf, EnableControls and the rest act on
    // it instead of the box.
    m_byId[id] = control;
}

void DialogWindow::SetToolTipSource(int id, std::function<QString()> source) {
    QWidget* widget = Control(id);
    if (widget == nullptr) {
        return;
    }
    // The tooltip event reaches the child under the mouse (a text box's viewport), so watch all.
    QList<QWidget*> watched = widget->findChildren<QWidget*>();
    // The control itself is watched along with the children it has at this call.
    watched.prepend(widget);
    for (QWidget* part : watched) {
        // Each part holds its own copy of the callback, and a later call for the same id replaces
        // it.
        m_toolTipSources[part] = source;
    }
}

void DialogWindow::FocusAndSelect(int id) {
    QWidget* widget = Control(id);
    if (widget == nullptr) {
        return;
    }
    widget->setFocus(Qt::OtherFocusReason);
    // Only a line edit has its text selected; other controls just take the focus.
    if (auto* edit = dynamic_cast<QLineEdit*>(widget)) {
        edit->selectAll();
    }
}

bool DialogWindow::AskYesNoBox(const QString& title, const QString& question) {
    QMessageBox box(QMessageBox::Warning, title, question, QMessageBox::Yes | QMessageBox::No, this);
    box.setTextFormat(Qt::PlainText);
    // With No as the default button, pressing Enter on the box answers No.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void DialogWindow::ShowWarningBox(const QString& text) {
    QMessageBox box(QMessageBox::Warning, windowTitle(), text, QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void DialogWindow::ShowCriticalBox(const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::Critical, caption, WithQtLineBreaks(text), QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);  // system messages are shown as they are, never as markup
    box.exec();
}

// Compares the current thread with the thread the dialog object lives in.
bool DialogWindow::IsWindowThread() const { return QThread::currentThread() == thread(); }

void DialogWindow::DispatchQueuedMessages() {
    // Only what was posted to this window (frames, error boxes of workers): no user input runs here.
    QCoreApplication::sendPostedEvents(this, 0);
}

// From another thread, the caller blocks until the window thread has shown and closed the box.
// Capturing qCaption and qText by reference relies on that blocking to keep this frame alive.
void DialogWindow::ShowErrorBox(const std::string& caption, const std::string& text) {
    const QString qCaption = ToQString(caption);
    const QString qText = ToQString(text);
    if (IsWindowThread()) {
        ShowCriticalBox(qCaption, qText);
        return;
    }
    // Served by the window's event loop or by a wait loop calling DispatchQueuedMessages.
    QMetaObject::invokeMethod(
        this, [this, &qCaption, &qText] { ShowCriticalBox(qCaption, qText); }, Qt::BlockingQueuedConnection);
}

// Sees events for every object in the application. Enter is taken only when its target lies in
// this dialog's window, and tooltip events only for parts in m_toolTipSources.
bool DialogWindow::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            auto* widget = qobject_cast<QWidget*>(watched);
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            if (enter && widget != nullptr && widget->window() == this) {
                // The dialog takes the focus first, so the control being edited gives it up before
                // OnEnterKey runs. Returning true keeps Enter from every widget.
                setFocus(Qt::OtherFocusReason);
                OnEnterKey();
                return true;
            }
            break;
        }
        case QEvent::ToolTip: {
            const auto source = m_toolTipSources.find(watched);
            if (source != m_toolTipSources.end()) {
                // The text is asked of the callback each time a tooltip is due, so it shows the
                // current state; returning true keeps Qt's own tooltip away.
                m_toolTip.ShowText(static_cast<QHelpEvent*>(event)->globalPos(), source->second());
                return true;
            }
            break;
        }
        case QEvent::Leave:
        case QEvent::MouseButtonPress:
            // Leaving or clicking a watched part hides the tooltip, and the event still goes on to
            // its target.
            if (m_toolTipSources.count(watched) != 0) {
                m_toolTip.HideText();
            }
            break;
        default:
            break;
    }
    return QDialog::eventFilter(watched, event);
}

// Closing by the close box runs closeEvent and then reject. Only the first call reaches
// OnWindowClosing, carrying the kind of the path that came first.
void DialogWindow::FinishOnce(configurator::core::WindowCloseKind kind) {
    if (m_finished) {
        return;
    }
    m_finished = true;
    m_toolTip.HideText();
    OnWindowClosing(kind);
}

void DialogWindow::CloseForQuitSignal() {
    // Makes closeEvent report QuitSignal instead of CloseBox; the flag stays set afterwards.
    m_closeForQuitSignal = true;
    close();
}

void DialogWindow::reject() {
    // Escape and any other reject report Escape here. After closeEvent, m_finished turns this into
    // a plain reject.
    FinishOnce(configurator::core::WindowCloseKind::Escape);
    QDialog::reject();
}

void DialogWindow::closeEvent(QCloseEvent* event) {
    FinishOnce(m_closeForQuitSignal ? configurator::core::WindowCloseKind::QuitSignal
                                    : configurator::core::WindowCloseKind::CloseBox);
    QDialog::closeEvent(event);  // ends the dialog through reject(), which finds the close done
}

void DialogWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The focus pass runs only on the first show; later shows leave the focus alone.
    if (!m_firstShow) {
        return;
    }
    m_firstShow = false;
    // The first control that takes the focus gets it, as a dialog does when it opens.
    for (const auto& [control, widget] : m_ordered) {
        // Goes in template order, so the first enabled, not hidden control that accepts Tab focus
        // wins; labels and value boxes have NoFocus and are skipped.
        if (widget->focusPolicy() & Qt::TabFocus && widget->isEnabled() && !widget->isHidden()) {
            widget->setFocus(Qt::TabFocusReason);
            break;
        }
    }
}

void DialogWindow::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    if (!m_firstPaint) {
        return;
    }
    m_firstPaint = false;
    // Once the first frame is drawn, what only start-up needed goes back to the system: the font
    // pages read for hinting the captions, and the heap freed since.
    QTimer::singleShot(0, this, [] {
        // Runs from the event loop after this paint has returned, once per window; malloc_trim(0)
        // asks glibc to hand free heap pages back to the system.
        ReleaseFontFilePages();
        malloc_trim(0);
    });
}

}  // namespace kivrel::platform::qt

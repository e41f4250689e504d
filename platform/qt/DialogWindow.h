#pragma once
#include <QDialog>
#include <QString>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "configurator/core/WindowCloseKind.h"
#include "platform/qt/DialogTemplate.h"
#include "platform/qt/DialogUnits.h"
#include "platform/qt/MultiLineToolTip.h"
#include "platform/window/OwnerWindow.h"

class QCompleter;

namespace kivrel::platform::qt {

// What a control tells its dialog; only user actions notify, never a change made by the program.
enum class ControlNotification {
    Clicked,           // push button or check box
    SelectionChanged,  // combo box, chosen by the user
    DropDown,          // combo box list about to open
};

// A fixed-size window built from a DialogTemplate: controls reached by id, placed in dialog units
// of the dialog font. It keeps the keyboard rules of a configuration dialog: Enter anywhere goes to
// OnEnterKey and never presses a button, Escape closes without saving, the close box closes with
// saving, a quit signal closes unattended; each close reaches OnWindowClosing exactly once.
class DialogWindow : public QDialog, public platform::window::IOwnerWindow {
public:
    explicit DialogWindow(const DialogTemplate& dialogTemplate, QWidget* parent = nullptr);
    ~DialogWindow() override;

    /// The control with id, or nullptr.
    QWidget* Control(int id) const;
    template <class T>
    T* ControlAs(int id) const {
        return dynamic_cast<T*>(Control(id));
    }
    /// Every control in template order, labels included, with its template.
    const std::vector<std::pair<ControlTemplate, QWidget*>>& Controls() const { return m_ordered; }
    const DialogBaseUnits& BaseUnits() const { return m_units; }

    /// Caption, edit text, label text, combo text or dotted address (empty when blank), by id.
    QString TextOf(int id) const;
    void SetTextOf(int id, const QString& text);
    /// Replaces the entries of combo box id (kept in text order when its template says sorted);
    /// nothing is selected afterwards.
    void SetComboItems(int id, QStringList items);
    /// Selects entry index of combo box id; an index that names no entry leaves none selected.
    void SelectComboItem(int id, int index);
    /// The selected entry of combo box id, -1 when none (typed text that names no entry selects none).
    int SelectedComboItem(int id) const;
    void EnableControls(std::span<const int> ids, bool enable);
    void ShowControls(std::span<const int> ids, bool show);
    /// Puts control inside the sunken box of value id (taking ownership); id then names control.
    void BindCustomControl(int id, QWidget* control);
    /// The tooltip of control id asks source for its text each time it is about to show.
    void SetToolTipSource(int id, std::function<QString()> source);
    MultiLineToolTip& ToolTip() { return m_toolTip; }
    /// Focus on edit id with its whole text selected.
    void FocusAndSelect(int id);

    /// Question box: Yes and No, warning icon, No as default. True for Yes.
    bool AskYesNoBox(const QString& title, const QString& question);
    /// Message box with the window title as caption, warning icon and OK.
    void ShowWarningBox(const QString& text);

    /// The close a quit signal asks for: like the close box, but nobody may be there to answer.
    void CloseForQuitSignal();

    bool IsWindowThread() const override;
    void DispatchQueuedMessages() override;
    void ShowErrorBox(const std::string& caption, const std::string& text) override;

protected:
    virtual void OnControlNotify(int id, ControlNotification code) = 0;
    virtual void OnEnterKey() = 0;
    /// Once per window, whichever way it closes.
    virtual void OnWindowClosing(configurator::core::WindowCloseKind kind) = 0;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* CreateControl(const ControlTemplate& control, QCompleter& completerStandIn);
    unsigned StyleOf(int id) const;
    void ConnectNotifications(const ControlTemplate& control, QWidget* widget);
    void FinishOnce(configurator::core::WindowCloseKind kind);
    void ShowCriticalBox(const QString& caption, const QString& text);

    DialogBaseUnits m_units;
    std::vector<std::pair<ControlTemplate, QWidget*>> m_ordered;
    std::map<int, QWidget*> m_byId;
    std::map<QObject*, std::function<QString()>> m_toolTipSources;
    MultiLineToolTip m_toolTip;
    bool m_firstShow = true;
    bool m_firstPaint = true;
    bool m_finished = false;
    bool m_closeForQuitSignal = false;
};

}  // namespace kivrel::platform::qt

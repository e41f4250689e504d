/*
 * Implements the view that both programs' windows share. Each call converts std::string to QString
 * (and back for ControlText) and finds its control by the id held in the layout. Key presses, the
 * close, posted blocks and the error tooltip reach the program logic through the window-events
 * pointer. That pointer is checked for null on each use, so a window left without logic forwards
 * nothing.
 */
#include "configurator/gui/ConfiguratorDialog.h"

#include <utility>

#include "configurator/gui/CProgressBar.h"
#include "platform/qt/FileNameDialog.h"
#include "platform/qt/QtConversions.h"
#include "platform/qt/RichEditLine.h"

namespace kivrel::configurator::gui {

namespace {

const QColor kStatusBackground(230, 220, 240);

}  // namespace

ConfiguratorDialog::ConfiguratorDialog(const platform::qt::DialogTemplate& dialogTemplate,
                                       ConfiguratorLayout layout, QWidget* parent)
    : platform::qt::DialogWindow(dialogTemplate, parent),
      m_layout(std::move(layout)),
      m_messagePoster(this,
                      [this](uint32_t message, std::vector<uint8_t> block) {
                          // Runs when a posted block reaches the window thread; the block is moved
                          // on to the logic, or dropped when no logic is attached.
                          if (m_pWindowEvents != nullptr)
                              m_pWindowEvents->OnWindowMessage(message, std::move(block));
                      }),
      m_progress(new CProgressBar) {
    setWindowIcon(ApplicationIcon(m_layout.icon));
    // The bar is bound into the template here, and ProgressPercent and SetProgressPercent later
    // read and write its m_nPercent directly through m_progress.
    BindCustomControl(m_layout.progress, m_progress);
    // The lambda asks the logic for the text at the time it runs, so the tooltip follows the
    // current error rather than a text fixed here; with no logic it is empty.
    SetToolTipSource(m_layout.errorCode, [this] {
        return m_pWindowEvents != nullptr ? platform::qt::ToQString(m_pWindowEvents->ErrorTooltipText())
                                          : QString();
    });
    // Command controls start disabled; in this file only EnableCommandCtrls or EnableControl turn
    // them on.
    EnableControls(m_layout.commandCtrls, false);
}

void ConfiguratorDialog::ShowStatusText(platform::window::ColorRef color, const std::string& text) {
    auto* status = ControlAs<platform::qt::RichEditLine>(m_layout.statusLine);
    // Each new status text also resets the background and clears the tooltip, so a tooltip set for
    // an earlier status never stays on a new one; ShowStatusToolTip sets it again afterwards.
    status->SetBackgroundColor(kStatusBackground);
    status->ReplaceText(platform::qt::ToQString(text), platform::qt::ToQColor(color));
    status->setToolTip(QString());
}

void ConfiguratorDialog::ShowStatusToolTip(const std::string& text) {
    ControlAs<platform::qt::RichEditLine>(m_layout.statusLine)->setToolTip(platform::qt::ToQString(text));
}

void ConfiguratorDialog::ShowErrorCodeText(const std::string& text, platform::window::ColorRef color) {
    ControlAs<platform::qt::RichEditLine>(m_layout.errorCode)
        ->ReplaceText(platform::qt::ToQString(text), platform::qt::ToQColor(color));
}

void ConfiguratorDialog::EnableCommandCtrls(bool enable) { EnableControls(m_layout.commandCtrls, enable); }

void ConfiguratorDialog::SetControlText(int id, const std::string& text) {
    SetTextOf(id, platform::qt::ToQString(text));
}

std::string ConfiguratorDialog::ControlText(int id) const { return platform::qt::ToStdString(TextOf(id)); }

bool ConfiguratorDialog::AskYesNo(const std::string& title, const std::string& question) {
    return AskYesNoBox(platform::qt::ToQString(title), platform::qt::ToQString(question));
}

std::optional<std::filesystem::path> ConfiguratorDialog::AskFilePath(
    const platform::window::FileRequest& request) {
    return platform::qt::AskFileName(this, request);
}

// The single id is wrapped as a one-element span, so the list form of EnableControls serves one
// control as well.
void ConfiguratorDialog::EnableControl(int id, bool enable) { EnableControls(std::span(&id, 1), enable); }

int32_t ConfiguratorDialog::ProgressPercent() const { return m_progress->m_nPercent; }

void ConfiguratorDialog::SetProgressPercent(int32_t percent) {
    m_progress->m_nPercent = percent;
    // The value is stored without a range check, and update() schedules a repaint so the bar shows
    // it.
    m_progress->update();
}

void ConfiguratorDialog::OnEnterKey() {
    if (m_pWindowEvents != nullptr) m_pWindowEvents->OnEnterKey();
}

void ConfiguratorDialog::OnWindowClosing(configurator::core::WindowCloseKind kind) {
    if (m_pWindowEvents != nullptr) m_pWindowEvents->OnWindowClosing(kind);
}

}  // namespace kivrel::configurator::gui

#include "configurator/gui/ConfiguratorDialog.h"

#include <utility>

#include "configurator/gui/CProgressBar.h"
#include "platform/qt/FileNameDialog.h"
#include "platform/qt/QtConversions.h"
#include "platform/qt/RichEditLine.h"

namespace {

const QColor kStatusBackground(230, 220, 240);

}  // namespace

ConfiguratorDialog::ConfiguratorDialog(const DialogTemplate& dialogTemplate, ConfiguratorLayout layout,
                                       QWidget* parent)
    : DialogWindow(dialogTemplate, parent),
      m_layout(std::move(layout)),
      m_messagePoster(this,
                      [this](uint32_t message, std::vector<uint8_t> block) {
                          if (m_pWindowEvents != nullptr)
                              m_pWindowEvents->OnWindowMessage(message, std::move(block));
                      }),
      m_progress(new CProgressBar) {
    setWindowIcon(ApplicationIcon(m_layout.icon));
    BindCustomControl(m_layout.progress, m_progress);
    SetToolTipSource(m_layout.errorCode, [this] {
        return m_pWindowEvents != nullptr ? ToQString(m_pWindowEvents->ErrorTooltipText()) : QString();
    });
    EnableControls(m_layout.commandCtrls, false);
}

void ConfiguratorDialog::ShowStatusText(ColorRef color, const std::string& text) {
    auto* status = ControlAs<RichEditLine>(m_layout.statusLine);
    status->SetBackgroundColor(kStatusBackground);
    status->ReplaceText(ToQString(text), ToQColor(color));
    status->setToolTip(QString());
}

void ConfiguratorDialog::ShowStatusToolTip(const std::string& text) {
    ControlAs<RichEditLine>(m_layout.statusLine)->setToolTip(ToQString(text));
}

void ConfiguratorDialog::ShowErrorCodeText(const std::string& text, ColorRef color) {
    ControlAs<RichEditLine>(m_layout.errorCode)->ReplaceText(ToQString(text), ToQColor(color));
}

void ConfiguratorDialog::EnableCommandCtrls(bool enable) { EnableControls(m_layout.commandCtrls, enable); }

void ConfiguratorDialog::SetControlText(int id, const std::string& text) { SetTextOf(id, ToQString(text)); }

std::string ConfiguratorDialog::ControlText(int id) const { return ToStdString(TextOf(id)); }

bool ConfiguratorDialog::AskYesNo(const std::string& title, const std::string& question) {
    return AskYesNoBox(ToQString(title), ToQString(question));
}

std::optional<std::filesystem::path> ConfiguratorDialog::AskFilePath(const FileRequest& request) {
    return AskFileName(this, request);
}

void ConfiguratorDialog::EnableControl(int id, bool enable) { EnableControls(std::span(&id, 1), enable); }

int32_t ConfiguratorDialog::ProgressPercent() const { return m_progress->m_nPercent; }

void ConfiguratorDialog::SetProgressPercent(int32_t percent) {
    m_progress->m_nPercent = percent;
    m_progress->update();
}

void ConfiguratorDialog::OnEnterKey() {
    if (m_pWindowEvents != nullptr) m_pWindowEvents->OnEnterKey();
}

void ConfiguratorDialog::OnWindowClosing(WindowCloseKind kind) {
    if (m_pWindowEvents != nullptr) m_pWindowEvents->OnWindowClosing(kind);
}

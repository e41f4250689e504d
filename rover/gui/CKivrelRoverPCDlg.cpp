#include "rover/gui/CKivrelRoverPCDlg.h"

#include <QComboBox>

#include "controls/CProgressBar.h"
#include "platform/qt/ApplicationIcon.h"
#include "platform/qt/FileNameDialog.h"
#include "platform/qt/IpAddressEdit.h"
#include "platform/qt/QtConversions.h"
#include "platform/qt/RichEditLine.h"
#include "platform/qt/WindowsFileFilter.h"
#include "rover/core/RoverControlIds.h"
#include "rover/core/RoverTexts.h"
#include "rover/gui/RoverDialogTemplate.h"

namespace {

const QColor kStatusBackground(230, 220, 240);

FileDialogRequest ParamFileRequest(FileDialogMode mode, const std::string& initialName) {
    return {mode, QStringLiteral("kvlr file(*.kvlr)"), QStringLiteral("kvlr"), ToQString(initialName)};
}

}  // namespace

CKivrelRoverPCDlg::CKivrelRoverPCDlg(IRoverWindowEvents* events, QWidget* parent)
    : TemplateDialog(RoverDialogTemplate(), parent),
      m_pEvents(events),
      m_framePoster(this,
                    [this](std::vector<uint8_t> frame) {
                        if (m_pEvents != nullptr) {
                            m_pEvents->OnLinkFrame(std::move(frame));
                        }
                    }),
      m_progress(new CProgressBar) {
    setWindowIcon(ApplicationIcon(ApplicationIconKind::Rover));
    BindCustomControl(rover_id::kProgress, m_progress);
    SetToolTipSource(rover_id::kErrorCode, [this] {
        return m_pEvents != nullptr ? ToQString(m_pEvents->ErrorTooltipText()) : QString();
    });
    EnableCommandCtrls(false);
}

void CKivrelRoverPCDlg::OnControlNotify(int id, ControlNotification code) {
    if (m_pEvents == nullptr) {
        return;
    }
    switch (code) {
        case ControlNotification::Clicked:
            m_pEvents->OnButtonClicked(id);
            break;
        case ControlNotification::SelectionChanged:
            if (id == rover_id::kRadioType) {
                m_pEvents->OnRadioTypeChanged();
            } else if (id == rover_id::kPortList) {
                m_pEvents->OnPortSelectionChanged();
            }
            break;
        case ControlNotification::DropDown:
            if (id == rover_id::kPortList) {
                m_pEvents->OnPortDropDown();
            }
            break;
    }
}

void CKivrelRoverPCDlg::OnEnterKey() {
    if (m_pEvents != nullptr) {
        m_pEvents->OnEnterKey();
    }
}

void CKivrelRoverPCDlg::OnWindowClosing(bool saveSettings) {
    if (m_pEvents != nullptr) {
        m_pEvents->OnWindowClosing(saveSettings);
    }
}

void CKivrelRoverPCDlg::ShowStatusText(ColorRef color, const std::string& text) {
    auto* status = ControlAs<RichEditLine>(rover_id::kStatusLine);
    status->SetBackgroundColor(kStatusBackground);
    status->ReplaceText(ToQString(text), ToQColor(color));
}

void CKivrelRoverPCDlg::ShowErrorCodeText(const std::string& text, ColorRef color) {
    ControlAs<RichEditLine>(rover_id::kErrorCode)->ReplaceText(ToQString(text), ToQColor(color));
}

void CKivrelRoverPCDlg::EnableCommandCtrls(bool enable) { EnableControls(rover_id::kCommandCtrls, enable); }

void CKivrelRoverPCDlg::SetControlText(int id, const std::string& text) { SetTextOf(id, ToQString(text)); }

std::string CKivrelRoverPCDlg::ControlText(int id) const { return ToStdString(TextOf(id)); }

bool CKivrelRoverPCDlg::AskYesNo(const std::string& title, const std::string& question) {
    return AskYesNoBox(ToQString(title), ToQString(question));
}

void CKivrelRoverPCDlg::ShowParamSet(const RoverParams& params) {
    // setCurrentIndex does not emit activated, so showing never starts an upload.
    ControlAs<IpAddressEdit>(rover_id::kSelfIp)->SetAddress(params.m_self_ip_addr);
    ControlAs<IpAddressEdit>(rover_id::kDestIp)->SetAddress(params.m_dest_ip_addr);
    SelectComboItem(rover_id::kRadioType, params.m_combo_radio_type);
}

void CKivrelRoverPCDlg::CollectParamSet(RoverParams& params) const {
    params.m_self_ip_addr = ControlAs<IpAddressEdit>(rover_id::kSelfIp)->Address();
    params.m_dest_ip_addr = ControlAs<IpAddressEdit>(rover_id::kDestIp)->Address();
    params.m_combo_radio_type = SelectedComboItem(rover_id::kRadioType);
}

void CKivrelRoverPCDlg::SetPortEntries(const std::vector<std::string>& names) {
    QStringList entries;
    for (const std::string& name : names) {
        entries.append(ToQString(name));
    }
    SetComboItems(rover_id::kPortList, entries);
}

void CKivrelRoverPCDlg::SelectPort(int index) { SelectComboItem(rover_id::kPortList, index); }

int CKivrelRoverPCDlg::SelectedPort() const { return SelectedComboItem(rover_id::kPortList); }

std::string CKivrelRoverPCDlg::PortEntry(int index) const {
    const auto* ports = ControlAs<QComboBox>(rover_id::kPortList);
    return index >= 0 && index < ports->count() ? ToStdString(ports->itemText(index)) : std::string();
}

std::optional<std::filesystem::path> CKivrelRoverPCDlg::AskOpenParamFile(const std::string& initialName) {
    return AskFileName(this, ParamFileRequest(FileDialogMode::Open, initialName));
}

std::optional<std::filesystem::path> CKivrelRoverPCDlg::AskSaveParamFile(const std::string& initialName) {
    return AskFileName(this, ParamFileRequest(FileDialogMode::Save, initialName));
}

std::optional<std::filesystem::path> CKivrelRoverPCDlg::AskOpenFirmwareFile() {
    return AskFileName(
        this, {FileDialogMode::Open, QtNameFilter(rover_text::kFirmwareFileFilter), QString(), QString()});
}

void CKivrelRoverPCDlg::EnableControl(int id, bool enable) { EnableControls(std::span(&id, 1), enable); }

int32_t CKivrelRoverPCDlg::ProgressPercent() const { return m_progress->m_nPercent; }

void CKivrelRoverPCDlg::SetProgressPercent(int32_t percent) {
    m_progress->m_nPercent = percent;
    m_progress->update();
}

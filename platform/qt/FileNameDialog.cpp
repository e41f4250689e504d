#include "platform/qt/FileNameDialog.h"

#include <QFile>
#include <QFileDialog>

std::optional<std::filesystem::path> AskFileName(QWidget* owner, const FileDialogRequest& request) {
    QFileDialog dialog(owner);
    dialog.setAcceptMode(request.mode == FileDialogMode::Open ? QFileDialog::AcceptOpen
                                                              : QFileDialog::AcceptSave);
    dialog.setFileMode(request.mode == FileDialogMode::Open ? QFileDialog::ExistingFile
                                                            : QFileDialog::AnyFile);
    dialog.setNameFilter(request.filter);
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.initialName.isEmpty()) {
        dialog.selectFile(request.initialName);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    // The file system's own encoding, so that any name the dialog offers can be opened again.
    return std::filesystem::path(QFile::encodeName(dialog.selectedFiles().first()).toStdString());
}

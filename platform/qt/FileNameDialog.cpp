#include "platform/qt/FileNameDialog.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

#include "platform/qt/QtConversions.h"

namespace kivrel::platform::qt {

namespace {

// Window thread only: dialogs run there.
QString& DialogFolder() {
    static QString folder;
    return folder;
}

}  // namespace

void SetFileDialogFolder(const std::filesystem::path& folder) {
    DialogFolder() = QFile::decodeName(folder.c_str());
}

QStringList NameFiltersOf(const std::string& filter) {
    const QStringList parts = ToQString(filter).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        if (description.isEmpty()) break;  // the "||" that ends the list
        // The dialog separates patterns by spaces where the platform's filters use ';'.
        const QString patterns = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        const qsizetype open = description.indexOf(QLatin1Char('('));
        filters.append(open < 0 ? description + QStringLiteral(" (") + patterns + QLatin1Char(')')
                                : description.left(open) + QLatin1Char('(') + patterns + QLatin1Char(')'));
    }
    return filters;
}

std::optional<std::filesystem::path> AskFileName(QWidget* owner,
                                                 const platform::window::FileRequest& request) {
    QFileDialog dialog(owner);
    const bool open = request.mode == platform::window::FileDialogMode::Open;
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilters(NameFiltersOf(request.filter));
    QString suffix = ToQString(request.defaultExt);
    if (suffix.startsWith(QStringLiteral("*."))) suffix.remove(0, 2);
    // "*.*" names no extension to add.
    if (suffix != QStringLiteral("*")) dialog.setDefaultSuffix(suffix);
    // A folder gone since (a removed stick) leaves the dialog where Qt would start it.
    if (!DialogFolder().isEmpty() && QFileInfo(DialogFolder()).isDir()) dialog.setDirectory(DialogFolder());
    if (!request.initialName.empty()) dialog.selectFile(ToQString(request.initialName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const QString chosen = dialog.selectedFiles().first();
    DialogFolder() = QFileInfo(chosen).absolutePath();
    // The file system's own encoding, so that any name the dialog offers can be opened again.
    return std::filesystem::path(QFile::encodeName(chosen).toStdString());
}

}  // namespace kivrel::platform::qt

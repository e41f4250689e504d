/*
 * Picks the file dialogs' start folder. The start folder is compared with the kivrel folder under
 * Qt's generic configuration location; on a match it falls back to the documents folder, or to the
 * home folder when documents does not exist.
 */
#include "configurator/gui/FileDialogStart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <system_error>

namespace kivrel::configurator::gui {

namespace {

std::filesystem::path PathOf(const QString& folder) { return QFile::encodeName(folder).toStdString(); }

bool SameFolder(const std::filesystem::path& a, const std::filesystem::path& b) {
    // equivalent reports failures, such as a folder that does not exist, through error and returns
    // false, so a missing configuration folder leaves startFolder in use.
    std::error_code error;
    return std::filesystem::equivalent(a, b, error);
}

}  // namespace

std::filesystem::path FileDialogStartFolder(const std::filesystem::path& startFolder) {
    const QString configHome = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (configHome.isEmpty() || !SameFolder(startFolder, PathOf(configHome) / "kivrel")) return startFolder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Qt names the documents folder also when it does not exist.
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) return PathOf(documents);
    return PathOf(QDir::homePath());
}

}  // namespace kivrel::configurator::gui

#pragma once
#include <QStringList>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/window/FileRequest.h"

class QWidget;

namespace kivrel::platform::qt {

/// Modal file dialog owned by owner: the chosen full path, or nothing when cancelled. It starts in
/// the folder of the file last chosen in any file dialog, else in the folder SetFileDialogFolder
/// named, else in the current directory. The process's current directory is left as it was.
std::optional<std::filesystem::path> AskFileName(QWidget* owner,
                                                 const platform::window::FileRequest& request);

/// Window thread. The folder file dialogs start in until the user chooses a file.
void SetFileDialogFolder(const std::filesystem::path& folder);

/// The dialog's name filters for a filter in the platform's form: "Firmware File(*.bgsf;*.bmcf)|
/// *.bgsf;*.bmcf||" gives "Firmware File(*.bgsf *.bmcf)"; a description without patterns of its
/// own gets them appended.
QStringList NameFiltersOf(const std::string& filter);

}  // namespace kivrel::platform::qt

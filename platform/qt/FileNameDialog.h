#pragma once
#include <QString>
#include <filesystem>
#include <optional>

class QWidget;

enum class FileDialogMode {
    Open,  // the chosen file must exist
    Save,  // asks before an existing file is overwritten
};

struct FileDialogRequest {
    FileDialogMode mode = FileDialogMode::Open;
    QString filter;         // e.g. "kvlm file(*.kvlm)"
    QString defaultSuffix;  // appended to a name typed without one, e.g. "kvlm"
    QString initialName;    // file name (no folder) shown at start
};

/// Modal file dialog owned by owner: the chosen full path, or nothing when cancelled.
/// The process's current directory is left as it was.
std::optional<std::filesystem::path> AskFileName(QWidget* owner, const FileDialogRequest& request);

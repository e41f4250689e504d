#pragma once
#include <string>

namespace kivrel::platform::window {

enum class FileDialogMode {
    Open,  // the chosen file must exist
    Save,  // asks before an existing file is overwritten
};

// A file dialog as the programs describe it, in the platform's own terms: the filter as pairs of
// description and patterns joined by '|' ("kvlm file(*.kvlm)|*.kvlm|"), the default extension as
// "*.kvlm", the file name (no folder) the dialog starts with. The process's current directory is
// never changed by the dialog.
struct FileRequest {
    FileDialogMode mode = FileDialogMode::Open;
    std::string filter;
    std::string defaultExt;
    std::string initialName;
};

}  // namespace kivrel::platform::window

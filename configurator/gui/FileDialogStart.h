#pragma once
#include <filesystem>

namespace kivrel::configurator::gui {

/// Window thread, at start. The folder the file dialogs start in: startFolder (the folder current
/// at start), except the programs' own configuration folder $XDG_CONFIG_HOME/kivrel, where desktop
/// starts keep Setting.ini: that hidden folder holds no files of the user's, so the dialogs start
/// in the user's documents folder then, or in the home folder when there is none.
std::filesystem::path FileDialogStartFolder(const std::filesystem::path& startFolder);

}  // namespace kivrel::configurator::gui

#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "platform/locale/MessageCatalogue.h"

namespace kivrel::platform::locale {

// Where the windows' message catalogues lie: folder/NAME/LC_MESSAGES/kivrel.mo, as gettext lays
// them out under share/locale.

/// The catalogue file of name ("en") under folder.
std::filesystem::path CatalogueFile(const std::filesystem::path& folder, const std::string& name);

/// Any thread. share/locale beside the folder of the running program's executable: /usr/share/locale
/// for /usr/bin, build/share/locale for the build tree's programs. Found from the executable rather
/// than from a fixed prefix, so that an unpacked or relocated installation finds its own catalogues.
std::filesystem::path ProgramCatalogueFolder();

/// Any thread. The catalogue in file, or nullptr with the reason in why.
std::unique_ptr<const MessageCatalogue> LoadCatalogue(const std::filesystem::path& file, std::string& why);

}  // namespace kivrel::platform::locale

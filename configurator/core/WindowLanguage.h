#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "platform/locale/LanguageChoice.h"
#include "platform/locale/MessageCatalogue.h"

namespace kivrel::configurator::core {

// The language the windows speak: the Chinese originals, or the catalogue of another.
struct WindowLanguage {
    std::string m_strName;  // the catalogue's name ("en"), empty for the originals
    std::unique_ptr<const platform::locale::MessageCatalogue> m_catalogue;  // null for the originals
};

/// The windows' language: langOption ("zh" or "en", from --lang) when given, else the desktop's
/// (platform::locale::ChooseCatalogue over environment), its catalogue read from catalogueFolder.
/// A catalogue that cannot be read leaves the originals, said on stderr under programName.
WindowLanguage ChooseWindowLanguage(const std::string& langOption,
                                    const platform::locale::LanguageEnvironment& environment,
                                    const std::filesystem::path& catalogueFolder,
                                    const std::string& programName);

}  // namespace kivrel::configurator::core

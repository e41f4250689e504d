/*
 * Chooses the windows' language from --lang or the desktop and loads its catalogue, falling back
 * to the Chinese originals with a line on standard error when the catalogue cannot be loaded.
 */
#include "configurator/core/WindowLanguage.h"

#include <cstdio>
#include <system_error>

#include "platform/locale/CatalogueFiles.h"

namespace kivrel::configurator::core {

WindowLanguage ChooseWindowLanguage(const std::string& langOption,
                                    const platform::locale::LanguageEnvironment& environment,
                                    const std::filesystem::path& catalogueFolder,
                                    const std::string& programName) {
    WindowLanguage language;
    // Any other non-empty option, "zh" included, leaves the name empty and so keeps the originals.
    if (langOption == "en") {
        language.m_strName = "en";
    } else if (langOption.empty()) {
        // A desktop language counts only if its catalogue file exists as a regular file; an error
        // while checking counts as absent.
        language.m_strName = platform::locale::ChooseCatalogue(environment, [&](const std::string& name) {
            std::error_code error;
            return std::filesystem::is_regular_file(platform::locale::CatalogueFile(catalogueFolder, name),
                                                    error);
        });
    }
    if (language.m_strName.empty()) return language;
    const std::filesystem::path file = platform::locale::CatalogueFile(catalogueFolder, language.m_strName);
    std::string why;
    language.m_catalogue = platform::locale::LoadCatalogue(file, why);
    if (language.m_catalogue == nullptr) {
        std::fprintf(stderr, "%s: no %s texts (%s: %s); the windows stay Chinese.\n", programName.c_str(),
                     language.m_strName.c_str(), file.c_str(), why.c_str());
        // The name is cleared so that an empty name and a null catalogue always go together.
        language.m_strName.clear();
    }
    return language;
}

}  // namespace kivrel::configurator::core

/*
 * Loads the build tree's English catalogue on construction and makes it the catalogue in use, then
 * sets none in use on destruction.
 */
#include "tests/support/EnglishTexts.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/locale/CatalogueFiles.h"
#include "platform/locale/UiText.h"

namespace kivrel::tests::support {

std::filesystem::path BuildCatalogueFolder() { return KIVREL_BUILD_LOCALE_DIR; }

EnglishTexts::EnglishTexts() {
    std::string why;
    const std::filesystem::path file = platform::locale::CatalogueFile(BuildCatalogueFolder(), "en");
    m_catalogue = platform::locale::LoadCatalogue(file, why);
    // ADD_FAILURE fails the test without stopping it, so UseCatalogue then gets null.
    if (m_catalogue == nullptr) ADD_FAILURE() << file << ": " << why;
    platform::locale::UseCatalogue(m_catalogue.get());
}

EnglishTexts::~EnglishTexts() { platform::locale::UseCatalogue(nullptr); }

}  // namespace kivrel::tests::support

#pragma once
#include <filesystem>
#include <memory>

#include "platform/locale/MessageCatalogue.h"

namespace kivrel::tests::support {

/// share/locale of the build tree, where po/ compiles the catalogues to.
std::filesystem::path BuildCatalogueFolder();

// The windows in English while it lives: the build tree's English catalogue (po/en.po) in use, the
// Chinese originals again at the end. A catalogue that cannot be read fails the test.
class EnglishTexts {
public:
    EnglishTexts();
    ~EnglishTexts();
    EnglishTexts(const EnglishTexts&) = delete;
    EnglishTexts& operator=(const EnglishTexts&) = delete;

private:
    std::unique_ptr<const platform::locale::MessageCatalogue> m_catalogue;
};

}  // namespace kivrel::tests::support

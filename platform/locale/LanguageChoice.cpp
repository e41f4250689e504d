#include "platform/locale/LanguageChoice.h"

#include <cstdlib>
#include <string_view>
#include <vector>

namespace kivrel::platform::locale {

namespace {

// A locale name "ll_CC.codeset@modifier" in parts; the codeset does not choose a catalogue.
struct LocaleName {
    std::string language;
    std::string territory;
    std::string modifier;
};

bool IsNamePart(std::string_view part) {
    if (part.empty()) return false;
    for (const char c : part) {
        const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letterOrDigit) return false;
    }
    return true;
}

// The parts of name, or an empty language when it is not a locale's name: the names become folder
// names, so nothing but letters and digits passes.
LocaleName SplitLocaleName(std::string_view name) {
    LocaleName parts;
    if (const size_t at = name.find('@'); at != std::string_view::npos) {
        parts.modifier = name.substr(at + 1);
        name = name.substr(0, at);
        if (!IsNamePart(parts.modifier)) return {};
    }
    name = name.substr(0, name.find('.'));
    if (const size_t underscore = name.find('_'); underscore != std::string_view::npos) {
        parts.territory = name.substr(underscore + 1);
        name = name.substr(0, underscore);
        if (!IsNamePart(parts.territory)) return {};
    }
    if (!IsNamePart(name)) return {};
    parts.language = name;
    return parts;
}

// The C locale by any of its names: it speaks no language, so it gives the originals.
bool IsCLocale(const std::string& name) {
    return name.empty() || name == "C" || name == "POSIX" || name.starts_with("C.") || name.starts_with("C@");
}

// The catalogue names to try for one preference, most specific first.
std::vector<std::string> CatalogueNames(const LocaleName& name) {
    std::vector<std::string> names;
    const std::string modifier = name.modifier.empty() ? "" : "@" + name.modifier;
    if (!name.territory.empty()) {
        if (!modifier.empty()) names.push_back(name.language + "_" + name.territory + modifier);
        names.push_back(name.language + "_" + name.territory);
    }
    if (!modifier.empty()) names.push_back(name.language + modifier);
    names.push_back(name.language);
    return names;
}

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

}  // namespace

LanguageEnvironment ReadLanguageEnvironment() {
    return {Variable("LANGUAGE"), Variable("LC_ALL"), Variable("LC_MESSAGES"), Variable("LANG")};
}

std::string ChooseCatalogue(const LanguageEnvironment& environment,
                            const std::function<bool(const std::string&)>& hasCatalogue) {
    const std::string& messages = !environment.lcAll.empty()        ? environment.lcAll
                                  : !environment.lcMessages.empty() ? environment.lcMessages
                                                                    : environment.lang;
    // gettext ignores LANGUAGE in the plain C locale only; C.UTF-8 lets it speak.
    if (messages.empty() || messages == "C" || messages == "POSIX") return "";
    std::vector<std::string> preferences;
    std::string_view list = environment.language;
    while (!list.empty()) {
        const size_t colon = list.find(':');
        if (colon != 0) preferences.emplace_back(list.substr(0, colon));
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
    if (preferences.empty()) preferences.push_back(messages);
    for (const std::string& preference : preferences) {
        if (IsCLocale(preference)) return "";
        const LocaleName name = SplitLocaleName(preference);
        if (name.language.empty()) continue;
        if (name.language == "zh") return "";
        for (const std::string& catalogue : CatalogueNames(name)) {
            if (hasCatalogue(catalogue)) return catalogue;
        }
    }
    return "en";
}

}  // namespace kivrel::platform::locale

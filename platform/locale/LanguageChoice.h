#pragma once
#include <functional>
#include <string>

namespace kivrel::platform::locale {

// The variables that name the desktop's language, as gettext reads them.
struct LanguageEnvironment {
    std::string language;    // LANGUAGE: a colon-separated list of preferences
    std::string lcAll;       // LC_ALL
    std::string lcMessages;  // LC_MESSAGES
    std::string lang;        // LANG
};

/// Any thread. The four variables of this process.
LanguageEnvironment ReadLanguageEnvironment();

/// The catalogue the windows take, empty for the Chinese originals. In gettext's order: the locale
/// of messages is LC_ALL, else LC_MESSAGES, else LANG; the C or POSIX locale (or none) gives the
/// originals and, as glibc does, makes LANGUAGE count for nothing, so scripts and tests see what
/// they always saw. Otherwise the preferences of LANGUAGE (or the locale alone) are tried in turn:
/// a Chinese one or C.UTF-8 gives the originals, another the first catalogue that hasCatalogue
/// finds for it ("de_AT.UTF-8" tries "de_AT" and "de"). When none has one, English ("en"), whether
/// or not the machine has generated that locale. Names that are not a language's (a path, say)
/// are passed over.
std::string ChooseCatalogue(const LanguageEnvironment& environment,
                            const std::function<bool(const std::string&)>& hasCatalogue);

}  // namespace kivrel::platform::locale

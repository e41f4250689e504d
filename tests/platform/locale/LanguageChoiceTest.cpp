#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/locale/LanguageChoice.h"

namespace kivrel::platform::locale {

// gettext's order of the variables, its C-locale rule, Chinese as the originals, English for what
// has no catalogue; "" stands for the Chinese originals.
TEST(LanguageChoiceTest, FollowsGettextsOrderAndFallsBackToEnglish) {
    const std::set<std::string> catalogues = {"en", "de", "pt_BR", "sr@latin"};
    const auto has = [&](const std::string& name) { return catalogues.count(name) != 0; };
    struct Case {
        LanguageEnvironment environment;  // LANGUAGE, LC_ALL, LC_MESSAGES, LANG
        std::string expected;
    };
    const Case cases[] = {
        {{"", "", "", ""}, ""},
        {{"", "", "", "C"}, ""},
        {{"", "", "", "C.UTF-8"}, ""},
        {{"", "", "", "POSIX"}, ""},
        {{"en", "", "", "C"}, ""},  // LANGUAGE means nothing in the C locale
        {{"en", "", "", "POSIX"}, ""},
        {{"en", "", "", "C.UTF-8"}, "en"},  // but in C.UTF-8, as glibc has it
        {{"C.UTF-8:de", "", "", "de_DE.UTF-8"}, ""},
        {{"", "", "", "zh_CN.UTF-8"}, ""},
        {{"", "", "", "zh_TW.UTF-8"}, ""},
        {{"", "", "", "en_US.UTF-8"}, "en"},
        {{"", "", "", "en_GB"}, "en"},
        {{"", "", "", "fr_FR.UTF-8"}, "en"},  // no French catalogue
        {{"", "", "", "de_AT.UTF-8"}, "de"},
        {{"", "", "", "pt_BR.UTF-8"}, "pt_BR"},
        {{"", "", "", "pt_PT.UTF-8"}, "en"},
        {{"", "", "", "sr_RS.UTF-8@latin"}, "sr@latin"},
        {{"", "de_DE.UTF-8", "zh_CN.UTF-8", "en_US.UTF-8"}, "de"},  // LC_ALL first
        {{"", "", "zh_CN.UTF-8", "en_US.UTF-8"}, ""},               // then LC_MESSAGES
        {{"", "C", "", "de_DE.UTF-8"}, ""},
        {{"fr:de", "", "", "en_US.UTF-8"}, "de"},  // LANGUAGE's first preference with a catalogue
        {{"fr:zh_CN:de", "", "", "en_US.UTF-8"}, ""},
        {{"fr::it", "", "", "de_DE.UTF-8"}, "en"},
        {{"zh_CN:en", "", "", "en_US.UTF-8"}, ""},
        {{"", "", "", "../../tmp/de"}, "en"},  // not a language's name: no folder of it is tried
        {{"de/../../x:de", "", "", "en_US.UTF-8"}, "de"},
    };
    for (const Case& c : cases) {
        const LanguageEnvironment& e = c.environment;
        SCOPED_TRACE("LANGUAGE=" + e.language + " LC_ALL=" + e.lcAll + " LC_MESSAGES=" + e.lcMessages +
                     " LANG=" + e.lang);
        EXPECT_EQ(ChooseCatalogue(e, has), c.expected);
    }
}

}  // namespace kivrel::platform::locale

/*
 * Checks that FillPlaceholders puts the n-th value in place of %n, in any order and as many times
 * as it appears. A %n with no value, %% and a lone % are left as they are.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/locale/Placeholders.h"

namespace kivrel::platform::locale {

TEST(PlaceholdersTest, FillsNumberedPlaceholdersWhereverTheTextPutsThem) {
    struct Case {
        const char* text;
        std::string expected;
    };
    const Case cases[] = {
        {"Enter an integer between %1 and %2.", "Enter an integer between -100 and 100."},
        {"%2 bis %1", "100 bis -100"},
        {"no placeholder", "no placeholder"},
        {"%3 has no value, %% and a lone % stay: 50%", "%3 has no value, %% and a lone % stay: 50%"},
        {"%1%1", "-100-100"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FillPlaceholders(c.text, {"-100", "100"}), c.expected) << c.text;
    }
}

}  // namespace kivrel::platform::locale

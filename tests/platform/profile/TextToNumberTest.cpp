/*
 * Checks DecimalToInt and HexToUInt on fixed strings. Leading whitespace is skipped, reading stops
 * at the first character that cannot continue the number, no digits give 0, and values beyond the
 * type's range clamp to its limit.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/profile/TextToNumber.h"

namespace kivrel::platform::profile {

namespace {

using namespace std::string_literals;

TEST(TextToNumberTest, DecimalToInt) {
    // A sign must be directly followed by digits ("- 5" and "+-5" give 0). A hex prefix is not
    // understood ("0x1F" reads as 0), and leading zeros do not count towards overflow.
    const struct {
        std::string text;
        int32_t expected;
    } cases[] = {
        {"0", 0},
        {"115200", 115200},
        {"-150", -150},
        {"+42", 42},
        {" \t\r\n 7", 7},
        {"7abc", 7},
        {"12 34", 12},
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {"- 5", 0},
        {"+-5", 0},
        {"0x1F", 0},
        {"000000000000000000000000000123", 123},
        {"2147483647", INT32_MAX},
        {"2147483648", INT32_MAX},
        {"99999999999999999999999", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"-2147483649", INT32_MIN},
        {"-99999999999999999999999", INT32_MIN},
        {"5\0"
         "9"s,
         5},
    };
    // The string with an embedded NUL gives 5, so the NUL ends the number like any other
    // non-digit.
    for (const auto& c : cases) EXPECT_EQ(DecimalToInt(c.text), c.expected) << c.text;
}

TEST(TextToNumberTest, HexToUInt) {
    const struct {
        std::string text;
        // An optional 0x or 0X prefix is accepted, but a prefix with no digits gives 0, and a
        // minus sign gives 0 rather than a wrapped value.
        uint32_t expected;
    } cases[] = {
        {"C0A8010A", 0xC0A8010Au},
        {"c0a8010a", 0xC0A8010Au},
        {"0xC0A8010A", 0xC0A8010Au},
        {"0Xc0A8010a", 0xC0A8010Au},
        {"  \t0x1f", 0x1Fu},
        {"FFFFFFFF", 0xFFFFFFFFu},
        {"00000000", 0u},
        {"1G", 1u},
        {"", 0u},
        {"0x", 0u},
        {"0xG", 0u},
        {"xyz", 0u},
        {"-1", 0u},
        {"100000000", 0xFFFFFFFFu},
        {"FFFFFFFFFFFFFFFFFFFF", 0xFFFFFFFFu},
        {"0000000000000000000ABC", 0xABCu},
    };
    for (const auto& c : cases) EXPECT_EQ(HexToUInt(c.text), c.expected) << c.text;
}

}  // namespace

}  // namespace kivrel::platform::profile

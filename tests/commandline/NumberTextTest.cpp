// Option values read as numbers: the whole text or nothing, within the range asked for.
#include <gtest/gtest.h>

#include "commandline/CommandLineParser.h"
#include "commandline/NumberText.h"
#include "commandline/ValueReader.h"

namespace kivrel::commandline {
namespace {

// Integers accept decimal, decimal with leading zeros, and 0x or 0X hexadecimal, so "010" reads as
// 10, not octal 8. They refuse a plus sign, a sign combined with hex, spaces, fractions, exponents
// and overflow. "-0" is refused for a range from 0, and both bounds are inclusive: 0xFFFFFFFF
// passes at that maximum while 4294967296 does not.
TEST(NumberTextTest, IntegersWholeAndInRange) {
    struct Case {
        const char* text;
        long long min;
        long long max;
        std::optional<long long> expected;
    };
    const Case cases[] = {
        {"10", 0, 255, 10},
        {"010", 0, 255, 10},
        {"0x1F", 0, 255, 31},
        {"0X1f", 0, 255, 31},
        {"0", 0, 255, 0},
        {"255", 0, 255, 255},
        {"256", 0, 255, std::nullopt},
        {"0x100", 0, 255, std::nullopt},
        {"0", 1, 255, std::nullopt},
        {"-3", -5, 5, -3},
        {"-6", -5, 5, std::nullopt},
        {"-0", 0, 5, std::nullopt},
        {"-1", 0, 5, std::nullopt},
        {"0x-5", -10, 10, std::nullopt},
        {"-0x5", -10, 10, std::nullopt},
        {"+1", 0, 5, std::nullopt},
        {"", 0, 5, std::nullopt},
        {"0x", 0, 5, std::nullopt},
        {" 1", 0, 5, std::nullopt},
        {"1 ", 0, 5, std::nullopt},
        {"1.0", 0, 5, std::nullopt},
        {"1e2", 0, 500, std::nullopt},
        {"0x1G", 0, 500, std::nullopt},
        {"99999999999999999999", 0, 5, std::nullopt},
        {"0xFFFFFFFF", 0, 0xFFFFFFFF, 0xFFFFFFFF},
        {"4294967296", 0, 0xFFFFFFFF, std::nullopt},
    };
    // Names the input text so a failing row can be found.
    for (const Case& c : cases) EXPECT_EQ(ParseInteger(c.text, c.min, c.max), c.expected) << c.text;
}

// Every row uses the range 0 to 1, so "1.5" and "-0.1" fail on range alone. Exponent forms and a
// leading point are accepted. Infinity, not-a-number, spaces, hex, a plus sign, an overflowing
// exponent and a decimal comma are refused.
TEST(NumberTextTest, DecimalsWholeFiniteAndInRange) {
    struct Case {
        const char* text;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"0.25", 0.25},
        {"1", 1.0},
        {"0", 0.0},
        {"1e-1", 0.1},
        {".5", 0.5},
        {"1.5", std::nullopt},
        {"-0.1", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"", std::nullopt},
        {"0.5 ", std::nullopt},
        {" 0.5", std::nullopt},
        {"0x1", std::nullopt},
        {"+0.5", std::nullopt},
        {"1e999", std::nullopt},
        {"0,5", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseDecimal(c.text, 0.0, 1.0), c.expected) << c.text;
}

// A ValueReader keeps only the first failed read's message. Later failures still return nothing
// but leave that message alone, so a tool can read every option and then report a single error.
TEST(NumberTextTest, ValueReaderKeepsTheFirstBadValue) {
    const CommandSpec spec{.program = "tool",
                           .options = {{"com", '\0', "N", ""},
                                       {"bad-crc", '\0', "F", ""},
                                       {"log", '\0', "FILE", ""},
                                       {"seed", '\0', "N", ""}}};
    const ParsedCommandLine good = ParseCommandLine(spec, {"--com=0x14", "--bad-crc", "0.5", "--log", "x"});
    ValueReader goodValues(good);
    // 0x14 is hexadecimal 20, inside 1 to 255.
    EXPECT_EQ(goodValues.Integer("com", 1, 255), 20);
    EXPECT_EQ(goodValues.Decimal("bad-crc", 0, 1), 0.5);
    EXPECT_EQ(goodValues.Text("log"), "x");
    // An option that was not given reads as nothing and sets no error.
    EXPECT_EQ(goodValues.Integer("seed", 1, 5), std::nullopt) << "not given";
    EXPECT_EQ(goodValues.Error(), "");

    const ParsedCommandLine bad = ParseCommandLine(spec, {"--com=300", "--bad-crc=2", "--log="});
    ValueReader badValues(bad);
    EXPECT_EQ(badValues.Integer("com", 1, 255), std::nullopt);
    EXPECT_EQ(badValues.Error(), "invalid value '300' for '--com': expected a whole number from 1 to 255");
    // The bad-crc value 2 and the empty log value fail here too, yet the error checked below still
    // names --com.
    EXPECT_EQ(badValues.Decimal("bad-crc", 0, 1), std::nullopt);
    EXPECT_EQ(badValues.Text("log"), std::nullopt);
    EXPECT_EQ(badValues.Error(), "invalid value '300' for '--com': expected a whole number from 1 to 255");

    const ParsedCommandLine badFraction = ParseCommandLine(spec, {"--bad-crc=2", "--log="});
    ValueReader fractionValues(badFraction);
    EXPECT_EQ(fractionValues.Decimal("bad-crc", 0, 0.5), std::nullopt);
    EXPECT_EQ(fractionValues.Error(), "invalid value '2' for '--bad-crc': expected a number from 0 to 0.5");
    // A large bound in plain digits, as the user would type it.
    const ParsedCommandLine large = ParseCommandLine(spec, {"--bad-crc=2e6"});
    ValueReader largeValues(large);
    EXPECT_EQ(largeValues.Decimal("bad-crc", 0, 1e6), std::nullopt);
    EXPECT_EQ(largeValues.Error(),
              "invalid value '2e6' for '--bad-crc': expected a number from 0 to 1000000");
    // A fresh reader over the same line starts with no error, so the empty log value gets its own
    // message here.
    ValueReader textValues(badFraction);
    EXPECT_EQ(textValues.Text("log"), std::nullopt);
    EXPECT_EQ(textValues.Error(), "invalid value '' for '--log': expected a value that is not empty");
}

}  // namespace
}  // namespace kivrel::commandline

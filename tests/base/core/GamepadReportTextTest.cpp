/*
 * Tests GamepadReportText, which writes each byte as two upper-case hex digits. Every sixteenth
 * byte is followed by CRLF and every other byte by a space. Counting builds buffers whose bytes
 * equal their 1-based position modulo 256, so the expected text can be spelled out.
 * GamepadReportWords must hold exactly the 256 words those texts are made of.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/core/GamepadReportText.h"

namespace kivrel::base::core {

namespace {

// Bytes 1, 2, 3, ... (wrapping), as many as asked.
std::vector<uint8_t> Counting(size_t count) {
    std::vector<uint8_t> bytes(count);
    // i + 1 wraps at 256, so index 255 becomes byte 0x00.
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(i + 1);
    return bytes;
}

struct TextCase {
    const char* name;
    size_t count;
    std::string expected;
};

class GamepadReportTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(GamepadReportTextTest, SixteenBytesALine) {
    const std::vector<uint8_t> bytes = Counting(GetParam().count);
    EXPECT_EQ(GamepadReportText(bytes.data(), bytes.size()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GamepadReportTextTest,
    ::testing::Values(TextCase{"Empty", 0, ""},
                      TextCase{"Fifteen", 15, "01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F "},
                      TextCase{"Sixteen", 16, "01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10\r\n"},
                      TextCase{"Seventeen", 17, "01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10\r\n11 "},
                      TextCase{"Twenty", 20,
                               "01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10\r\n11 12 13 14 "}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(GamepadReportTextLongTest, FullBufferIsSixtyFourLinesWithUpperCaseDigits) {
    const std::vector<uint8_t> bytes = Counting(1024);
    const std::string text = GamepadReportText(bytes.data(), bytes.size());

    // Each byte takes three characters: two digits plus a space or the CR of CRLF. Each of the 64
    // lines adds one LF, so 1024 * 3 + 64 = 3136.
    EXPECT_EQ(text.size(), 1024u * 3 + 64u);
    size_t lines = 0;
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++lines;
    EXPECT_EQ(lines, 64u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    // Bytes 241 to 256 of the buffer: F1 ... FF, then 00 for byte 256.
    EXPECT_EQ(text.substr(15 * 49, 49), "F1 F2 F3 F4 F5 F6 F7 F8 F9 FA FB FC FD FE FF 00\r\n");
    EXPECT_EQ(text.find_first_of("abcdef"), std::string::npos);
}

// The label prepares these words: every word of every report text must be one of them.
TEST(GamepadReportWordsTest, AreTheWordsOfEveryReportText) {
    const std::vector<std::string> words = GamepadReportWords();
    ASSERT_EQ(words.size(), 256U);
    EXPECT_EQ(words[0x00], "00");
    EXPECT_EQ(words[0x9F], "9F");
    EXPECT_EQ(words[0xFF], "FF");
    std::vector<uint8_t> all(256);
    for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<uint8_t>(i);
    const std::string text = GamepadReportText(all.data(), all.size());
    std::string joined;
    // Builds the expected text from the words by the same rule: CRLF after every sixteenth word, a
    // space otherwise.
    for (size_t i = 0; i < words.size(); ++i) joined += words[i] + ((i + 1) % 16 == 0 ? "\r\n" : " ");
    EXPECT_EQ(text, joined);
}

}  // namespace

}  // namespace kivrel::base::core

/*
 * Formats gamepad report bytes as uppercase hex pairs from a digit table, sixteen bytes to a line,
 * and builds the 256 two-character words that make up those texts.
 */
#include "base/core/GamepadReportText.h"

namespace kivrel::base::core {

namespace {

constexpr size_t kBytesPerLine = 16;
constexpr char kHexDigits[] = "0123456789ABCDEF";

}  // namespace

std::string GamepadReportText(const uint8_t* bytes, size_t count) {
    std::string text;
    // Three characters per byte, plus one extra per full line for CR LF replacing a space; for
    // example, 32 bytes reserve 96 + 2 = 98.
    text.reserve(count * 3 + count / kBytesPerLine);
    for (size_t i = 1; i <= count; ++i) {
        const uint8_t byte = bytes[i - 1];
        text += kHexDigits[byte >> 4];
        text += kHexDigits[byte & 0x0F];
        text += (i % kBytesPerLine == 0) ? "\r\n" : " ";
    }
    return text;
}

std::vector<std::string> GamepadReportWords() {
    std::vector<std::string> words;
    words.reserve(256);
    for (int byte = 0; byte < 256; ++byte) words.push_back({kHexDigits[byte >> 4], kHexDigits[byte & 0x0F]});
    return words;
}

}  // namespace kivrel::base::core

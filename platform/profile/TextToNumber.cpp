/*
 * Reads the leading number of a text. Both parsers skip the same leading white space and stop at
 * the first character that is not a digit. They cap the running value one step past the largest
 * result, so any run of digits stays within 64 bits.
 */
#include "platform/profile/TextToNumber.h"

#include <algorithm>
#include <limits>

namespace kivrel::platform::profile {

namespace {

bool IsLeadingSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view SkipLeadingSpace(std::string_view text) {
    while (!text.empty() && IsLeadingSpace(text.front())) text.remove_prefix(1);
    return text;
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

int32_t DecimalToInt(std::string_view text) {
    text = SkipLeadingSpace(text);
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    // The magnitude stops growing one past the largest that fits, so long digit runs cannot overflow.
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    int64_t magnitude = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        magnitude = std::min(kLimit, magnitude * 10 + (c - '0'));
    }
    // Only a negative magnitude may keep kLimit. So "-2147483648" gives INT32_MIN, "99999999999"
    // gives INT32_MAX, and a lone sign gives 0.
    const int64_t value = negative ? -magnitude : std::min(magnitude, kLimit - 1);
    return static_cast<int32_t>(value);
}

uint32_t HexToUInt(std::string_view text) {
    text = SkipLeadingSpace(text);
    // The prefix is dropped only when both characters are there. "0x" alone leaves no digits and
    // gives 0, and "0" alone reads as the digit 0.
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.remove_prefix(2);
    constexpr uint64_t kMax = std::numeric_limits<uint32_t>::max();
    uint64_t value = 0;
    for (char c : text) {
        const int digit = HexDigitValue(c);
        if (digit < 0) break;
        value = std::min(kMax + 1, value * 16 + static_cast<uint64_t>(digit));
    }
    return static_cast<uint32_t>(std::min(value, kMax));
}

}  // namespace kivrel::platform::profile

/*
 * Turns a vendor or product id text into the four lower-case hex digits the ports compare.
 */
#include "platform/ports/UsbId.h"

#include <algorithm>
#include <cctype>

namespace kivrel::platform::ports {

std::string NormalizeUsbId(std::string_view text) {
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    if (text.starts_with("0x") || text.starts_with("0X")) text.remove_prefix(2);
    const bool allHex = std::all_of(text.begin(), text.end(),
                                    [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
    // For example, " 0x1A6 " becomes "1A6" and then "01a6". An empty text, "0x" alone, "12345" or
    // "g1" gives empty text.
    if (text.empty() || text.size() > 4 || !allHex) return {};
    std::string id(4 - text.size(), '0');
    for (char c : text) id += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return id;
}

}  // namespace kivrel::platform::ports

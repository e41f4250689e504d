/*
 * Lists the section headers of a profile file. It reads the whole file, skips a leading UTF-8 byte
 * order mark, then walks it line by line. Each trimmed line that starts with '[' gives the trimmed
 * text up to its first ']'. Names are compared ignoring case, and the first spelling seen is kept.
 */
#include "platform/ProfileSections.h"

#include <algorithm>
#include <string_view>

#include "platform/ProfileDocument.h"
#include "platform/WholeFile.h"

namespace platform {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Only A to Z are folded, so any other byte, UTF-8 included, must match exactly.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

}  // namespace

std::vector<std::string> GetPrivateProfileSectionNames(const std::filesystem::path& file) {
    std::vector<std::string> names;
    std::string bytes;
    if (ReadWholeFile(file, bytes) != FileReadResult::Read) return names;
    std::string_view rest = bytes;
    if (rest.starts_with(kUtf8Bom)) rest.remove_prefix(kUtf8Bom.size());
    while (!rest.empty()) {
        const size_t newline = rest.find('\n');
        // The same header rule as the profile calls: "[name]" with anything after the bracket.
        const std::string_view line = TrimProfileBlanks(rest.substr(0, newline));
        // A last line without a newline empties rest and so ends the loop.
        rest.remove_prefix(newline == std::string_view::npos ? rest.size() : newline + 1);
        const size_t close = line.find(']');
        if (!line.starts_with('[') || close == std::string_view::npos) continue;
        const std::string_view name = TrimProfileBlanks(line.substr(1, close - 1));
        const bool known = std::any_of(names.begin(), names.end(),
                                       [&](const std::string& seen) { return SameName(seen, name); });
        if (!known) names.emplace_back(name);
    }
    return names;
}

}  // namespace platform

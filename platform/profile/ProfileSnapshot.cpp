#include "platform/profile/ProfileSnapshot.h"

#include <utility>

#include "platform/os/WholeFile.h"
#include "platform/profile/Profile.h"
#include "platform/profile/ProfileDocument.h"

namespace kivrel::platform::profile {

namespace {

// Length of the UTF-8 sequence starting at text[i] and the UTF-16 units it stands for; a byte that
// starts no well-formed sequence counts as one character of its own.
std::pair<size_t, size_t> NextCharacter(std::string_view text, size_t i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    size_t length = 1;
    if (byte >= 0xC2 && byte <= 0xDF) length = 2;
    if (byte >= 0xE0 && byte <= 0xEF) length = 3;
    if (byte >= 0xF0 && byte <= 0xF4) length = 4;
    if (length == 1 || i + length > text.size()) return {1, 1};
    for (size_t k = 1; k < length; ++k) {
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return {1, 1};
    }
    return {length, length == 4 ? 2 : 1};
}

// The wide-character calls returned at most 259 UTF-16 units; a character is never split.
std::string CutToValueMax(std::string_view text) {
    size_t units = 0;
    size_t i = 0;
    while (i < text.size()) {
        const auto [bytes, width] = NextCharacter(text, i);
        if (units + width > kProfileValueMax) break;
        units += width;
        i += bytes;
    }
    return std::string(text.substr(0, i));
}

// One pair of matching quotes around a value is dropped, as the Windows call documents.
std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// The Windows call stripped trailing blanks from the default as well.
std::string DefaultValue(std::string_view def) {
    while (!def.empty() && TrimProfileBlanks(def.substr(def.size() - 1)).empty()) def.remove_suffix(1);
    return CutToValueMax(def);
}

}  // namespace

ProfileSnapshot::ProfileSnapshot(const std::filesystem::path& file) {
    std::string bytes;
    m_bReadable = platform::os::ReadWholeFile(file, bytes) == platform::os::FileReadResult::Read;
    if (!m_bReadable) return;
    // Only the first section of a name and the first key of a name in it count.
    for (ProfileSection& section : ProfileDocument(bytes).Sections()) {
        const auto [values, first] = m_values.try_emplace(FoldedProfileName(section.name));
        if (!first) continue;
        for (auto& [key, value] : section.keys)
            values->second.try_emplace(FoldedProfileName(key), std::move(value));
        m_sectionNames.push_back(std::move(section.name));
    }
}

std::string ProfileSnapshot::Value(std::string_view section, std::string_view key,
                                   std::string_view def) const {
    if (!IsUsableProfileSection(section) || !IsUsableProfileKey(key)) return DefaultValue(def);
    const auto values = m_values.find(FoldedProfileName(section));
    if (values == m_values.end()) return DefaultValue(def);
    const auto value = values->second.find(FoldedProfileName(key));
    return value != values->second.end() ? CutToValueMax(Unquote(value->second)) : DefaultValue(def);
}

std::vector<std::string> ProfileSnapshot::Values(std::string_view section,
                                                 const std::vector<std::string>& keys,
                                                 std::string_view def) const {
    std::vector<std::string> values;
    values.reserve(keys.size());
    for (const std::string& key : keys) values.push_back(Value(section, key, def));
    return values;
}

}  // namespace kivrel::platform::profile

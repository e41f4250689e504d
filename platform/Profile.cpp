/*
 * Implements INI profile reads and writes in the manner of the Windows private-profile calls, over
 * a ProfileDocument parsed from the whole file. Reads load the file, look each key up and fall
 * back to the default. A missing or unreadable file reads as empty, except in
 * ReadPrivateProfileStrings, which then returns nullopt. Writes and section deletion go through
 * RewriteFile, which reads, edits and replaces the file whole under one process-wide mutex.
 * Section and key names that would not read back from the file are refused before any file access.
 */
#include "platform/Profile.h"

#include <mutex>
#include <optional>

#include "platform/ProfileDocument.h"
#include "platform/WholeFile.h"

namespace platform {
namespace {

// Read-modify-write of a file must not interleave between threads, or one write would be lost.
std::mutex& WriteMutex() {
    // A function-local static, so every writer in the process shares the one mutex, created on
    // first use.
    static std::mutex mutex;
    return mutex;
}

bool HasLineBreakOrNul(std::string_view text) {
    // The view is built with an explicit length of 3 so the NUL is in the set; a plain literal
    // would end at it.
    return text.find_first_of(std::string_view("\r\n\0", 3)) != text.npos;
}

bool IsUsableSection(std::string_view section) {
    // A ']' would end the section header early when the file is read back.
    return !TrimProfileBlanks(section).empty() && !HasLineBreakOrNul(section) &&
           section.find(']') == section.npos;
}

bool IsUsableKey(std::string_view key) {
    const std::string_view name = TrimProfileBlanks(key);
    // A key starting with ';' or '[' would read back as a comment or a section header, and an '='
    // would split it into key and value.
    return !name.empty() && name.front() != ';' && name.front() != '[' && !HasLineBreakOrNul(key) &&
           key.find('=') == key.npos;
}

// Length of the UTF-8 sequence starting at text[i] and the UTF-16 units it stands for; a byte that
// starts no well-formed sequence counts as one character of its own.
std::pair<size_t, size_t> NextCharacter(std::string_view text, size_t i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    size_t length = 1;
    // Continuation bytes (0x80 to 0xBF), 0xC0, 0xC1 and bytes above 0xF4 start no valid sequence,
    // so they keep length 1.
    if (byte >= 0xC2 && byte <= 0xDF) length = 2;
    if (byte >= 0xE0 && byte <= 0xEF) length = 3;
    if (byte >= 0xF0 && byte <= 0xF4) length = 4;
    // A lead byte whose sequence would run past the end of text counts as one lone character.
    if (length == 1 || i + length > text.size()) return {1, 1};
    for (size_t k = 1; k < length; ++k) {
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return {1, 1};
    }
    // A 4-byte sequence lies outside the Basic Multilingual Plane and takes a surrogate pair, two
    // UTF-16 units; the shorter ones take one.
    return {length, length == 4 ? 2 : 1};
}

// The wide-character calls returned at most 259 UTF-16 units; a character is never split.
std::string CutToValueMax(std::string_view text) {
    size_t units = 0;
    size_t i = 0;
    while (i < text.size()) {
        const auto [bytes, width] = NextCharacter(text, i);
        // If only one unit remains and the next character is a 4-byte one needing two, the cut
        // falls before it rather than inside it.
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
        // "abc" and 'abc' both become abc; a mismatched pair such as "abc' is kept as it is.
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// The Windows call stripped trailing blanks from the default as well.
std::string DefaultValue(std::string_view def) {
    while (!def.empty() && TrimProfileBlanks(def.substr(def.size() - 1)).empty()) def.remove_suffix(1);
    // Blanks are stripped from the end first, e.g. 'on  ' becomes 'on', and the rest is then cut
    // like a value.
    return CutToValueMax(def);
}

std::string LookUp(const ProfileDocument& document, std::string_view section, std::string_view key,
                   std::string_view def) {
    // A section or key that fails these checks cannot be in the file, so the default is returned
    // without a lookup.
    if (!IsUsableSection(section) || !IsUsableKey(key)) return DefaultValue(def);
    const auto value = document.Value(section, key);
    // Unquoting comes before the cut, so the dropped quotes do not count toward the limit.
    return value ? CutToValueMax(Unquote(*value)) : DefaultValue(def);
}

ProfileDocument LoadForReading(const std::filesystem::path& file) {
    std::string bytes;
    // A missing or unreadable file parses as an empty document, so every lookup returns its
    // default.
    if (ReadWholeFile(file, bytes) != FileReadResult::Read) bytes.clear();
    return ProfileDocument(bytes);
}

// Applies edit to the file's lines and writes the result back in one atomic replacement. An
// existing file that cannot be read is never replaced: that would throw away its content.
template <class Edit>
bool RewriteFile(const std::filesystem::path& file, bool createIfMissing, Edit&& edit) {
    std::lock_guard lock(WriteMutex());
    std::string bytes;
    const FileReadResult read = ReadWholeFile(file, bytes);
    // Failed is not Missing: a missing file may be created, while an unreadable one is left alone
    // and the write reports failure.
    if (read == FileReadResult::Failed) return false;
    // When creation is not wanted, as for deletion, a missing file means nothing to do and counts
    // as success.
    if (read == FileReadResult::Missing && !createIfMissing) return true;
    ProfileDocument document(bytes);
    // An edit reporting no change writes nothing and still counts as success.
    if (!edit(document)) return true;
    return ReplaceWholeFile(file, document.Bytes());
}

}  // namespace

std::string GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view def,
                                    const std::filesystem::path& file) {
    // Each call reads the file afresh; nothing is kept between calls.
    return LookUp(LoadForReading(file), section, key, def);
}

namespace {

std::vector<std::string> LookUpAll(const ProfileDocument& document, std::string_view section,
                                   const std::vector<std::string>& keys, std::string_view def) {
    std::vector<std::string> values;
    values.reserve(keys.size());
    for (const std::string& key : keys) values.push_back(LookUp(document, section, key, def));
    return values;
}

}  // namespace

std::vector<std::string> GetPrivateProfileStrings(std::string_view section,
                                                  const std::vector<std::string>& keys, std::string_view def,
                                                  const std::filesystem::path& file) {
    // The file is parsed once for all keys, so every value comes from the same read.
    return LookUpAll(LoadForReading(file), section, keys, def);
}

std::optional<std::vector<std::string>> ReadPrivateProfileStrings(std::string_view section,
                                                                  const std::vector<std::string>& keys,
                                                                  std::string_view def,
                                                                  const std::filesystem::path& file) {
    std::string bytes;
    // Unlike GetPrivateProfileStrings, a missing or unreadable file gives nullopt instead of a
    // list of defaults.
    if (ReadWholeFile(file, bytes) != FileReadResult::Read) return std::nullopt;
    return LookUpAll(ProfileDocument(bytes), section, keys, def);
}

bool WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               const std::filesystem::path& file) {
    // A single write is a one-entry batch, so it goes through the same checks and the same lock.
    return WritePrivateProfileStrings(section, {{std::string(key), std::string(value)}}, file);
}

bool WritePrivateProfileStrings(std::string_view section,
                                const std::vector<std::pair<std::string, std::string>>& entries,
                                const std::filesystem::path& file) {
    // Every entry is checked before the file is touched, so one bad key or value writes none of
    // them.
    if (!IsUsableSection(section)) return false;
    for (const auto& [key, value] : entries) {
        if (!IsUsableKey(key) || HasLineBreakOrNul(value)) return false;
    }
    return RewriteFile(file, true, [&](ProfileDocument& document) {
        for (const auto& [key, value] : entries) document.SetValue(section, key, value);
        // An empty entry list reports no change, so nothing is written and a missing file is not
        // created.
        return !entries.empty();
    });
}

std::vector<std::string> GetPrivateProfileSectionNames(const std::filesystem::path& file) {
    return LoadForReading(file).SectionNames();
}

bool DeletePrivateProfileSection(std::string_view section, const std::filesystem::path& file) {
    if (!IsUsableSection(section)) return false;
    // A missing file is never created here; RemoveSection's result decides whether the file is
    // rewritten.
    return RewriteFile(file, false,
                       [&](ProfileDocument& document) { return document.RemoveSection(section); });
}

}  // namespace platform

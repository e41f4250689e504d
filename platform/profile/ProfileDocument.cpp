/*
 * Holds an INI file as a list of lines, each with its text and its own line ending, so Bytes
 * returns the input unchanged unless it has been edited. A section runs from its header line to
 * the next header. FindSection and FindKey locate lines by name through SameName, which trims and
 * ignores ASCII case. SetValue and RemoveSection edit the line list, and Sections parses it into
 * names and trimmed key/value pairs. A UTF-8 byte-order mark on the first line is skipped when
 * reading but kept in Bytes.
 */
#include "platform/profile/ProfileDocument.h"

#include <algorithm>

namespace kivrel::platform::profile {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
// Lines added by an edit always end with CRLF, whatever endings the file already uses.
constexpr std::string_view kNewLine = "\r\n";

// Only A-Z fold, so names with other bytes match only byte for byte.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// FoldedProfileName(a) == FoldedProfileName(b), without making either.
bool SameName(std::string_view a, std::string_view b) {
    a = TrimProfileBlanks(a);
    b = TrimProfileBlanks(b);
    // The four-iterator form also compares lengths, so "Port" does not match "Ports".
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

// "[name]" with anything after the bracket; the name, or nothing for any other line.
std::optional<std::string_view> SectionName(std::string_view content) {
    content = TrimProfileBlanks(content);
    if (content.empty() || content.front() != '[') return std::nullopt;
    // "  [Port] ; x" gives "Port", and "[Port" without ']' is no header. The name is not trimmed
    // here; callers trim it.
    const size_t close = content.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return content.substr(1, close - 1);
}

// A key line is "name=value" that is neither a comment nor a section header.
std::optional<std::string_view> KeyName(std::string_view content) {
    const std::string_view trimmed = TrimProfileBlanks(content);
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '[') return std::nullopt;
    // '=' is searched in the untrimmed text, so " Baud = 9600" gives " Baud ", which callers trim.
    // The value is everything after the first '='.
    const size_t equals = content.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    return content.substr(0, equals);
}

}  // namespace

std::string_view TrimProfileBlanks(std::string_view text) {
    const auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
    };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

std::string FoldedProfileName(std::string_view name) {
    std::string folded(TrimProfileBlanks(name));
    for (char& c : folded) c = LowerAscii(c);
    return folded;
}

bool HasLineBreakOrNul(std::string_view text) {
    // The explicit length 3 puts the NUL in the set; a view built from the literal alone would
    // stop before it.
    return text.find_first_of(std::string_view("\r\n\0", 3)) != text.npos;
}

bool IsUsableProfileSection(std::string_view section) {
    // ']' is refused because SectionName ends the name at the first ']'.
    return !TrimProfileBlanks(section).empty() && !HasLineBreakOrNul(section) &&
           section.find(']') == section.npos;
}

bool IsUsableProfileKey(std::string_view key) {
    const std::string_view name = TrimProfileBlanks(key);
    // '=' is refused because KeyName splits at the first '='. A leading ';' or '[' would make the
    // line a comment or a header.
    return !name.empty() && name.front() != ';' && name.front() != '[' && !HasLineBreakOrNul(key) &&
           key.find('=') == key.npos;
}

ProfileDocument::ProfileDocument(std::string_view bytes) {
    // "a\r\nb" gives {"a", "\r\n"} and {"b", ""}. An empty input gives no lines.
    while (!bytes.empty()) {
        const size_t newline = bytes.find('\n');
        if (newline == std::string_view::npos) {
            m_lines.push_back({std::string(bytes), ""});
            break;
        }
        // Each line keeps its own ending, so a file mixing "\n" and "\r\n" writes back unchanged.
        const bool crlf = newline > 0 && bytes[newline - 1] == '\r';
        const size_t textLength = crlf ? newline - 1 : newline;
        m_lines.push_back({std::string(bytes.substr(0, textLength)), crlf ? "\r\n" : "\n"});
        bytes.remove_prefix(newline + 1);
    }
}

// A byte-order mark written by some editors is not part of the first line's meaning.
std::string_view ProfileDocument::Content(size_t index) const {
    std::string_view text = m_lines[index].text;
    if (index == 0 && text.starts_with(kUtf8Bom)) text.remove_prefix(kUtf8Bom.size());
    return text;
}

std::optional<ProfileDocument::Range> ProfileDocument::FindSection(std::string_view section,
                                                                   size_t from) const {
    for (size_t i = from; i < m_lines.size(); ++i) {
        const auto name = SectionName(Content(i));
        // Only the first header that matches from `from` is found. Later duplicates are reached
        // only by calling again from further on.
        if (!name || !SameName(*name, section)) continue;
        size_t end = i + 1;
        while (end < m_lines.size() && !SectionName(Content(end))) ++end;
        return Range{i, end};
    }
    return std::nullopt;
}

std::optional<size_t> ProfileDocument::FindKey(const Range& range, std::string_view key) const {
    for (size_t i = range.header + 1; i < range.end; ++i) {
        const auto name = KeyName(Content(i));
        // When a key appears twice in the section, the first one wins.
        if (name && SameName(*name, key)) return i;
    }
    return std::nullopt;
}

// Inserts a new line before index; the line before it gains an ending if it was the unended last one.
void ProfileDocument::Insert(size_t index, std::string text) {
    // Without this, the new line would be joined to the old last line. "[A]" with no ending plus
    // "k=v" gives "[A]\r\nk=v\r\n".
    if (index > 0 && m_lines[index - 1].end.empty()) m_lines[index - 1].end = kNewLine;
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(index),
                   Line{std::move(text), std::string(kNewLine)});
}

void ProfileDocument::SetValue(std::string_view section, std::string_view key, std::string_view value) {
    // The key is trimmed but the value is stored exactly as given; readers trim it.
    const std::string keyLine = std::string(TrimProfileBlanks(key)) + "=" + std::string(value);
    const auto range = FindSection(section, 0);
    if (!range) {
        // A missing section is added at the end of the file, together with its key.
        Insert(m_lines.size(), "[" + std::string(TrimProfileBlanks(section)) + "]");
        Insert(m_lines.size(), keyLine);
        return;
    }
    if (const auto line = FindKey(*range, key)) {
        // The key's own spelling and spacing stay; only the text after '=' changes.
        std::string& text = m_lines[*line].text;
        // The '=' is always there, because FindKey only returns lines KeyName accepted.
        text.replace(text.find('=') + 1, std::string::npos, value);
        return;
    }
    // The new key goes after the section's last key line, or right after the header when there is
    // none. Comments and blank lines that follow the keys stay after it.
    size_t after = range->header;
    for (size_t i = range->header + 1; i < range->end; ++i) {
        if (KeyName(Content(i))) after = i;
    }
    Insert(after + 1, keyLine);
}

std::vector<ProfileSection> ProfileDocument::Sections() const {
    std::vector<ProfileSection> sections;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const std::string_view content = Content(i);
        if (const auto name = SectionName(content)) {
            sections.push_back({std::string(TrimProfileBlanks(*name)), {}});
        } else if (const auto key = KeyName(content); key && !sections.empty()) {
            sections.back().keys.emplace_back(TrimProfileBlanks(*key),
                                              TrimProfileBlanks(content.substr(key->size() + 1)));
        }
    }
    return sections;
}

bool ProfileDocument::RemoveSection(std::string_view section) {
    bool removed = false;
    size_t from = 0;
    // Every section with that name is removed. Restarting at the removed header's index resumes at
    // the line that followed it.
    while (const auto range = FindSection(section, from)) {
        m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(range->header),
                      m_lines.begin() + static_cast<std::ptrdiff_t>(range->end));
        from = range->header;
        removed = true;
    }
    return removed;
}

std::string ProfileDocument::Bytes() const {
    std::string bytes;
    for (const Line& line : m_lines) {
        bytes += line.text;
        bytes += line.end;
    }
    return bytes;
}

}  // namespace kivrel::platform::profile

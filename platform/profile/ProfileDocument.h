#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivrel::platform::profile {

/// Text without the white space around it (space, tab, CR, LF, VT, FF).
std::string_view TrimProfileBlanks(std::string_view text);

/// A section name that can stand in a header line: not blank, no line break, NUL or ']'.
bool IsUsableProfileSection(std::string_view section);
/// A key name that can stand in a key line: not blank, not starting with ';' or '[', no line break,
/// NUL or '='.
bool IsUsableProfileKey(std::string_view key);
/// Whether text holds a line break or NUL, which would split or cut its line.
bool HasLineBreakOrNul(std::string_view text);

// The lines of one INI file held in memory. Edits touch only the lines they must, so every other
// byte (comments, unknown lines, binary junk, the line endings of the file) comes back unchanged.
// Names match without regard to ASCII case and surrounding white space; only the first section of
// a name and the first key of a name in it count, as the Windows profile calls behaved.
class ProfileDocument {
public:
    explicit ProfileDocument(std::string_view bytes);

    /// The value of key in section, trimmed of white space, or nothing when section or key is missing.
    std::optional<std::string> Value(std::string_view section, std::string_view key) const;
    /// Replaces the value of key in place, or adds key=value after the last key of section, or adds
    /// the section with the key at the end. New lines end with CR LF.
    void SetValue(std::string_view section, std::string_view key, std::string_view value);
    /// The section names in file order, trimmed, each once (the first spelling of names that differ
    /// only in case).
    std::vector<std::string> SectionNames() const;
    /// Removes every section of that name with all its lines. False when there was none.
    bool RemoveSection(std::string_view section);
    /// The whole file as bytes.
    std::string Bytes() const;

private:
    struct Line {
        std::string text;  // without its line ending
        std::string end;   // "\r\n", "\n", or "" for a last line without one
    };
    struct Range {
        size_t header;
        size_t end;  // one past the section's last line
    };

    std::optional<Range> FindSection(std::string_view section, size_t from) const;
    std::optional<size_t> FindKey(const Range& range, std::string_view key) const;
    std::string_view Content(size_t index) const;
    void Insert(size_t index, std::string text);

    std::vector<Line> m_lines;
};

}  // namespace kivrel::platform::profile

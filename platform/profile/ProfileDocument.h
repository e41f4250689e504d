#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kivrel::platform::profile {

/// Text without the white space around it (space, tab, CR, LF, VT, FF).
std::string_view TrimProfileBlanks(std::string_view text);

/// A section name that can stand in a header line: not blank, no line break, NUL or ']'.
bool IsUsableProfileSection(std::string_view section);
/// A key name that can stand in a key line: not blank, not starting with ';' or '[', no line break,
/// NUL or '='.
bool IsUsableProfileKey(std::string_view key);
/// A section or key name as names are compared: without the white space around it, its ASCII
/// letters in lower case.
std::string FoldedProfileName(std::string_view name);
/// Whether text holds a line break or NUL, which would split or cut its line.
bool HasLineBreakOrNul(std::string_view text);

/// A section as it stands in the file: its name and its key lines, both trimmed of white space.
struct ProfileSection {
    std::string name;
    std::vector<std::pair<std::string, std::string>> keys;  // name and value, in file order
};

// The lines of one INI file held in memory. Edits touch only the lines they must, so every other
// byte (comments, unknown lines, binary junk, the line endings of the file) comes back unchanged.
// Names match without regard to ASCII case and surrounding white space; only the first section of
// a name and the first key of a name in it count, as the Windows profile calls behaved.
class ProfileDocument {
public:
    explicit ProfileDocument(std::string_view bytes);

    /// Replaces the value of key in place, or adds key=value after the last key of section, or adds
    /// the section with the key at the end. New lines end with CR LF.
    void SetValue(std::string_view section, std::string_view key, std::string_view value);
    /// Every section in file order, read in one pass, for readers that look up many values.
    std::vector<ProfileSection> Sections() const;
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

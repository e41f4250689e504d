#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kivrel::platform::profile {

// One reading of an INI file for a loader that wants many of its values: every look-up answers
// exactly as the profile call of the same name would, without reading the file again.
class ProfileSnapshot {
public:
    /// Any thread. Reads file once; a missing or unreadable file holds nothing.
    explicit ProfileSnapshot(const std::filesystem::path& file);

    /// Whether the file existed and could be read.
    bool IsReadable() const { return m_bReadable; }
    /// As GetPrivateProfileString.
    std::string Value(std::string_view section, std::string_view key, std::string_view def) const;
    /// As GetPrivateProfileStrings.
    std::vector<std::string> Values(std::string_view section, const std::vector<std::string>& keys,
                                    std::string_view def) const;
    /// As GetPrivateProfileSectionNames.
    std::vector<std::string> SectionNames() const { return m_sectionNames; }

private:
    bool m_bReadable = false;
    // Indexed once, so that reading every value of a large file (a port map) takes time in
    // proportion to its size: each section name in its first spelling, and the first section of
    // each folded name with the first value of each folded key in it.
    std::vector<std::string> m_sectionNames;
    std::unordered_map<std::string, std::unordered_map<std::string, std::string>> m_values;
};

}  // namespace kivrel::platform::profile

#include "platform/profile/Profile.h"

#include <mutex>

#include "platform/os/FileWriteLock.h"
#include "platform/os/WholeFile.h"
#include "platform/profile/ProfileDocument.h"
#include "platform/profile/ProfileSnapshot.h"

namespace kivrel::platform::profile {

namespace {

// Read-modify-write of a file must not interleave between threads, or one write would be lost.
std::mutex& WriteMutex() {
    static std::mutex mutex;
    return mutex;
}

// Applies edit to the file's lines and writes the result back in one atomic replacement. An
// existing file that cannot be read is never replaced: that would throw away its content. The
// file lock keeps other processes (the other configurator sharing Setting.ini) out from the
// reading to the rename, so that neither drops the other's change.
template <class Edit>
bool RewriteFile(const std::filesystem::path& file, bool createIfMissing, Edit&& edit) {
    std::lock_guard lock(WriteMutex());
    const platform::os::FileWriteLock fileLock(file);
    if (!fileLock.Held()) return false;
    std::string bytes;
    const platform::os::FileReadResult read = platform::os::ReadWholeFile(file, bytes);
    if (read == platform::os::FileReadResult::Failed) return false;
    if (read == platform::os::FileReadResult::Missing && !createIfMissing) return true;
    ProfileDocument document(bytes);
    if (!edit(document)) return true;
    return platform::os::ReplaceWholeFile(file, document.Bytes());
}

// Whether every name and value can stand in its line without breaking the file's structure.
bool CanStandInLines(std::string_view section,
                     const std::vector<std::pair<std::string, std::string>>& entries) {
    if (!IsUsableProfileSection(section)) return false;
    for (const auto& [key, value] : entries) {
        if (!IsUsableProfileKey(key) || HasLineBreakOrNul(value)) return false;
    }
    return true;
}

// Sets every entry in order; false when there was none, so nothing changed.
bool SetValues(ProfileDocument& document, std::string_view section,
               const std::vector<std::pair<std::string, std::string>>& entries) {
    for (const auto& [key, value] : entries) document.SetValue(section, key, value);
    return !entries.empty();
}

}  // namespace

std::string GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view def,
                                    const std::filesystem::path& file) {
    return ProfileSnapshot(file).Value(section, key, def);
}

std::vector<std::string> GetPrivateProfileStrings(std::string_view section,
                                                  const std::vector<std::string>& keys, std::string_view def,
                                                  const std::filesystem::path& file) {
    return ProfileSnapshot(file).Values(section, keys, def);
}

std::optional<std::vector<std::string>> ReadPrivateProfileStrings(std::string_view section,
                                                                  const std::vector<std::string>& keys,
                                                                  std::string_view def,
                                                                  const std::filesystem::path& file) {
    const ProfileSnapshot snapshot(file);
    if (!snapshot.IsReadable()) return std::nullopt;
    return snapshot.Values(section, keys, def);
}

bool WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               const std::filesystem::path& file) {
    return WritePrivateProfileStrings(section, {{std::string(key), std::string(value)}}, file);
}

bool WritePrivateProfileStrings(std::string_view section,
                                const std::vector<std::pair<std::string, std::string>>& entries,
                                const std::filesystem::path& file) {
    if (!CanStandInLines(section, entries)) return false;
    return RewriteFile(file, true,
                       [&](ProfileDocument& document) { return SetValues(document, section, entries); });
}

std::string NewProfileText(std::string_view section,
                           const std::vector<std::pair<std::string, std::string>>& entries) {
    // What RewriteFile starts from when the file is missing.
    ProfileDocument document("");
    if (!CanStandInLines(section, entries) || !SetValues(document, section, entries)) return "";
    return document.Bytes();
}

std::vector<std::string> GetPrivateProfileSectionNames(const std::filesystem::path& file) {
    return ProfileSnapshot(file).SectionNames();
}

bool DeletePrivateProfileSection(std::string_view section, const std::filesystem::path& file) {
    if (!IsUsableProfileSection(section)) return false;
    return RewriteFile(file, false,
                       [&](ProfileDocument& document) { return document.RemoveSection(section); });
}

}  // namespace kivrel::platform::profile

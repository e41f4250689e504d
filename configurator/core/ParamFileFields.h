#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/profile/Profile.h"

namespace kivrel::configurator::core {

// The parameter files of both programs: section "Param" with one key per field of the set, each
// value in decimal ("%d") but the IP addresses, the sets' only unsigned fields, which are eight
// hexadecimal digits ("%08X"). A key set is named by a visitor, visitKeys(params, visit), that
// calls visit(key, field) for every key in file order.

inline constexpr char kParamSection[] = "Param";

/// The text a file holds for a field.
std::string ParamFieldText(int32_t value);
std::string ParamFieldText(uint32_t value);
/// A file's text as the field's value, by the files' reading rules (platform/profile/TextToNumber).
void ReadParamField(std::string_view text, int32_t& field);
void ReadParamField(std::string_view text, uint32_t& field);

/// Reads every key ("0" when missing) into its field. False, with params unchanged, when the file
/// itself cannot be read.
template <class Params, class VisitKeys>
bool ReadParamFields(const std::filesystem::path& path, Params& params, VisitKeys visitKeys) {
    std::vector<std::string> keys;
    visitKeys(params, [&](const std::string& key, const auto&) { keys.push_back(key); });
    const std::optional<std::vector<std::string>> values =
        platform::profile::ReadPrivateProfileStrings(kParamSection, keys, "0", path);
    if (!values) return false;
    size_t next = 0;
    visitKeys(params, [&](const std::string&, auto& field) { ReadParamField((*values)[next++], field); });
    return true;
}

/// Every key with its text, in file order.
template <class Params, class VisitKeys>
std::vector<std::pair<std::string, std::string>> ParamFileEntries(const Params& params, VisitKeys visitKeys) {
    std::vector<std::pair<std::string, std::string>> entries;
    visitKeys(params, [&](const std::string& key, const auto& field) {
        entries.emplace_back(key, ParamFieldText(field));
    });
    return entries;
}

/// Writes every key into the file, keeping every other line. False when it could not be written.
template <class Params, class VisitKeys>
bool WriteParamFields(const std::filesystem::path& path, const Params& params, VisitKeys visitKeys) {
    return platform::profile::WritePrivateProfileStrings(kParamSection, ParamFileEntries(params, visitKeys),
                                                         path);
}

/// The bytes WriteParamFields writes where there was no file.
template <class Params, class VisitKeys>
std::string NewParamFileText(const Params& params, VisitKeys visitKeys) {
    return platform::profile::NewProfileText(kParamSection, ParamFileEntries(params, visitKeys));
}

}  // namespace kivrel::configurator::core

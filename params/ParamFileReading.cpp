/*
 * Reads a parameter file into ParamValues strictly. A kind given by the caller is first checked
 * against the one the extension names. The whole file is then read and the [Param] section found
 * by folded name. Each key is looked up by folded name, and its text must be a whole decimal
 * number, or hexadecimal for an address key, before ReadParamField converts it. The kind comes
 * from the caller, else the extension, else the keys. Problems are gathered over the whole section
 * rather than stopping at the first, and values are handed back only when none were found.
 */
#include "params/ParamFileReading.h"

#include <cstdint>
#include <limits>
#include <string_view>
#include <system_error>
#include <utility>

#include "configurator/core/ParamFileFields.h"
#include "platform/os/FileExtension.h"
#include "platform/os/WholeFile.h"
#include "platform/profile/Profile.h"
#include "platform/profile/ProfileDocument.h"

namespace kivrel::params {

namespace {

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// "%d" as the files hold it, with an optional plus sign, within 32 bits: beyond them the files'
// reading saturates, which is not the number written.
bool IsWholeDecimal(std::string_view text) {
    // The sign is noted before it is stripped, because the final range check needs it.
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
    if (text.empty()) return false;
    int64_t magnitude = 0;
    for (char c : text) {
        if (!IsDecimalDigit(c)) return false;
        magnitude = magnitude * 10 + (c - '0');
        // The bound lets the magnitude reach 2147483648 so that "-2147483648", the 32-bit minimum,
        // passes. Because the magnitude never exceeds that before the next multiply by 10, the
        // int64 never overflows.
        if (magnitude > int64_t{std::numeric_limits<int32_t>::max()} + 1) return false;
    }
    // A positive 2147483648 is refused here, so "2147483648" and "+2147483648" both fail.
    return negative || magnitude <= std::numeric_limits<int32_t>::max();
}

// "%08X" as the files hold it, in either case, with or without 0x, within 32 bits.
bool IsWholeHex(std::string_view text) {
    // The size above 2 keeps "0x" alone from being stripped; it then fails, since 'x' is no hex
    // digit.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.remove_prefix(2);
    // At most eight digits keeps the value within 32 bits: "FFFFFFFF" passes, "100000000" is
    // refused.
    if (text.empty() || text.size() > 8) return false;
    for (char c : text) {
        if (!IsHexDigit(c)) return false;
    }
    return true;
}

// The text is checked whole before ReadParamField reads it. An address goes through uint32_t, so
// it stays unsigned once widened to int64_t.
std::optional<int64_t> ValueOf(const ParamKey& key, const std::string& text) {
    if (key.address) {
        if (!IsWholeHex(text)) return std::nullopt;
        uint32_t field = 0;
        configurator::core::ReadParamField(text, field);
        return field;
    }
    if (!IsWholeDecimal(text)) return std::nullopt;
    int32_t field = 0;
    configurator::core::ReadParamField(text, field);
    return field;
}

// The kind named by the keys: the rover's three keys are the remote controller's too.
DeviceKind KindOfKeys(const std::vector<std::pair<std::string, std::string>>& keys) {
    for (const auto& [name, value] : keys) {
        // Only a key that the base has and the rover lacks makes the file a base's. Keys both
        // share, or that neither has, leave it a rover's; unknown keys are reported later.
        if (!ParamKeyIndex(DeviceKind::Rover, name) && ParamKeyIndex(DeviceKind::Base, name)) {
            return DeviceKind::Base;
        }
    }
    return DeviceKind::Rover;
}

}  // namespace

std::optional<DeviceKind> KindOfExtension(const std::filesystem::path& path) {
    const std::string extension = platform::os::LowerFileExtension(path);
    for (DeviceKind kind : {DeviceKind::Base, DeviceKind::Rover}) {
        if (extension == ParamFileExtension(kind)) return kind;
    }
    return std::nullopt;
}

ParamFileRead ReadParamValues(const std::filesystem::path& path, std::optional<DeviceKind> kind) {
    ParamFileRead read;
    const std::string head = path.string() + ": ";
    const std::optional<DeviceKind> named = KindOfExtension(path);
    // Only a contradiction stops here; an extension naming no kind, or no given kind, lets reading
    // go on.
    if (kind && named && *named != *kind) {
        read.problems.push_back(head + "a " + DeviceKindName(*named) + "'s parameter file, not a " +
                                DeviceKindName(*kind) + "'s (*." + ParamFileExtension(*kind) + ")");
        return read;
    }
    std::string bytes;
    int error = 0;
    if (platform::os::ReadWholeFile(path, bytes, platform::os::kWholeFileMaxBytes, error) !=
        platform::os::FileReadResult::Read) {
        // error is the code ReadWholeFile set, worded through the generic error category.
        read.problems.push_back(head + "cannot be read: " + std::generic_category().message(error));
        return read;
    }
    // Names are compared folded, so case and blanks around the section name do not count, and the
    // first matching section is the one taken.
    const std::string section = platform::profile::FoldedProfileName(configurator::core::kParamSection);
    std::optional<platform::profile::ProfileSection> param;
    for (platform::profile::ProfileSection& found : platform::profile::ProfileDocument(bytes).Sections()) {
        if (platform::profile::FoldedProfileName(found.name) == section) {
            param = std::move(found);
            break;
        }
    }
    if (!param) {
        read.problems.push_back(head + "no [Param] section: not a parameter file");
        return read;
    }
    // Precedence: the caller's kind, then the extension's, then the one KindOfKeys infers.
    const DeviceKind fileKind = kind ? *kind : named ? *named : KindOfKeys(param->keys);
    ParamValues values = NoValues(fileKind);
    for (const auto& [name, text] : param->keys) {
        const std::optional<size_t> index = ParamKeyIndex(fileKind, name);
        if (!index) {
            read.problems.push_back(head + "'" + name + "' is no key of the " + DeviceKindName(fileKind) +
                                    "'s");
            continue;
        }
        // A later key of an already held name is skipped without a problem.
        if (values.values[*index]) continue;  // the first of a name counts, as for the windows
        const ParamKey& key = ParamKeys(fileKind)[*index];
        const std::optional<int64_t> value =
            ValueOf(key, text.substr(0, platform::profile::kProfileValueMax));
        if (!value) {
            read.problems.push_back(head + key.name + "=" + text + ": not " +
                                    (key.address ? "an address of up to eight hexadecimal digits"
                                                 : "a whole decimal number of 32 bits"));
            // Taken as held, so that a later key of the same name does not count instead.
            values.values[*index] = 0;
            continue;
        }
        values.values[*index] = value;
    }
    // Any problem, even one unknown key, withholds every value.
    if (read.problems.empty()) read.values = std::move(values);
    return read;
}

}  // namespace kivrel::params

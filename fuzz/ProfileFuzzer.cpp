// The settings-file reader and writer on any file content and any names: the lines of a file come
// back byte for byte, a refused or failed write leaves the file as it was, and what was written
// is read back.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzFolder.h"
#include "platform/profile/Profile.h"
#include "platform/profile/ProfileDocument.h"
#include "tests/support/FileBytes.h"

namespace kivrel::fuzz {

namespace {

bool HasLineBreakOrNul(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) != text.npos;
}

// The write rules as the interface states them.
bool WriteAllowed(std::string_view section, std::string_view key, std::string_view value) {
    const std::string_view sectionName = platform::profile::TrimProfileBlanks(section);
    const std::string_view keyName = platform::profile::TrimProfileBlanks(key);
    return !sectionName.empty() && !keyName.empty() && !HasLineBreakOrNul(section) &&
           !HasLineBreakOrNul(key) && !HasLineBreakOrNul(value) && section.find(']') == section.npos &&
           key.find('=') == key.npos && keyName.front() != ';' && keyName.front() != '[';
}

// What reading gives back for a written value: trimmed, one pair of quotes dropped, at most 259
// characters (checked exactly for ASCII, as a prefix otherwise).
bool ReadsBackAs(std::string_view written, const std::string& read) {
    std::string_view value = platform::profile::TrimProfileBlanks(written);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    const bool ascii =
        std::all_of(value.begin(), value.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
        return read == value.substr(0, platform::profile::kProfileValueMax);
    }
    return value.substr(0, read.size()) == read &&
           (read.size() == value.size() || read.size() >= platform::profile::kProfileValueMax);
}

int TestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string section = input.ConsumeRandomLengthString(24);
    const std::string key = input.ConsumeRandomLengthString(24);
    const std::string value = input.ConsumeRandomLengthString(300);
    const int place = input.ConsumeIntegralInRange(0, 9);  // mostly a plain file
    const std::string bytes = input.ConsumeRemainingBytesAsString();

    // Unchanged lines keep every byte, whatever the file holds.
    FUZZ_CHECK(platform::profile::ProfileDocument(bytes).Bytes() == bytes);

    const std::filesystem::path file = FuzzFolder() / "profile.ini";
    std::filesystem::remove_all(file);
    if (place == 0) {
        // A name taken by a folder: nothing can be written, and the folder stays.
        std::filesystem::create_directory(file);
        FUZZ_CHECK(!platform::profile::WritePrivateProfileString(section, key, value, file));
        FUZZ_CHECK(std::filesystem::is_directory(file));
        std::filesystem::remove_all(file);
        return 0;
    }
    tests::support::WriteFileBytes(file, bytes);
    const std::string before = platform::profile::GetPrivateProfileString(section, key, "\x01", file);
    const bool written = platform::profile::WritePrivateProfileString(section, key, value, file);
    FUZZ_CHECK(written == WriteAllowed(section, key, value));
    if (!written) {
        FUZZ_CHECK(tests::support::ReadFileBytes(file) == bytes);
        FUZZ_CHECK(platform::profile::GetPrivateProfileString(section, key, "\x01", file) == before);
        return 0;
    }
    const std::string after = platform::profile::GetPrivateProfileString(section, key, "\x01", file);
    FUZZ_CHECK(ReadsBackAs(value, after));
    const auto many = platform::profile::GetPrivateProfileStrings(section, {key, key}, "\x01", file);
    FUZZ_CHECK(many.size() == 2 && many[0] == after && many[1] == after);
    return 0;
}

}  // namespace

}  // namespace kivrel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return kivrel::fuzz::TestOneInput(data, size);
}

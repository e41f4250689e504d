/*
 * Builds .mo catalogues in memory in either byte order and checks how MessageCatalogue::Parse
 * finds translations by context and original. It also checks that damaged or non-UTF-8 bytes are
 * refused with a reason in why. Finally it checks that Tr and TrIfTranslated follow whatever
 * catalogue UseCatalogue set. MoBytes lays out kEntries, and each test parses its own copy. The
 * catalogue in use is shared state read by Tr, so the last test sets it back to nullptr before its
 * catalogue is destroyed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/locale/MessageCatalogue.h"
#include "platform/locale/UiText.h"

namespace kivrel::platform::locale {

namespace {

struct MoEntry {
    // A context is joined to its original by the 0x04 byte, as gettext stores it.
    std::string key;  // "context\x04original" or "original"
    std::string translation;
};

// Writes value as four bytes at offset, most significant byte first when bigEndian. For example,
// 28 at offset 12 gives 1C 00 00 00 in little-endian and 00 00 00 1C in big-endian. Bytes are
// overwritten by index, so offset+3 must already lie inside bytes.
void PutWord(std::string& bytes, size_t offset, uint32_t value, bool bigEndian) {
    for (size_t i = 0; i < 4; ++i) {
        const size_t shift = bigEndian ? 8 * (3 - i) : 8 * i;
        bytes[offset + i] = static_cast<char>((value >> shift) & 0xFF);
    }
}

// A .mo file as msgfmt lays it out: header, the two descriptor tables, then the NUL-ended strings.
std::string MoBytes(const std::vector<MoEntry>& entries, bool bigEndian = false) {
    // The header takes 28 bytes, and each descriptor is a length word then an offset word. With
    // the six entries, originals begin at 28, translations at 76, and the strings at 124.
    const uint32_t count = static_cast<uint32_t>(entries.size());
    const uint32_t originals = 28;
    const uint32_t translations = originals + 8 * count;
    // The header and both tables start zero-filled, so the revision word and the two hash-table
    // words stay zero.
    std::string bytes(translations + 8 * count, '\0');
    PutWord(bytes, 0, 0x950412de, bigEndian);
    PutWord(bytes, 8, count, bigEndian);
    PutWord(bytes, 12, originals, bigEndian);
    PutWord(bytes, 16, translations, bigEndian);
    // Stores the string's length without its NUL and the current end of bytes as its offset, then
    // appends the string and a NUL.
    const auto add = [&](uint32_t table, uint32_t i, const std::string& text) {
        PutWord(bytes, table + 8 * i, static_cast<uint32_t>(text.size()), bigEndian);
        PutWord(bytes, table + 8 * i + 4, static_cast<uint32_t>(bytes.size()), bigEndian);
        bytes += text;
        bytes += '\0';
    };
    // All originals come before all translations, matching the order of the string area.
    for (uint32_t i = 0; i < count; ++i) add(originals, i, entries[i].key);
    for (uint32_t i = 0; i < count; ++i) add(translations, i, entries[i].translation);
    return bytes;
}

// The empty original is the header entry that carries the charset. The fifth entry joins singular
// and plural by NUL, so sizeof minus one keeps that inner NUL. The last entry has an empty
// translation.
const std::vector<MoEntry> kEntries = {
    {"", "Content-Type: text/plain; charset=UTF-8\n"},
    {"tooltip\x04摇杆零点校准", "Calibrate the stick zero points"},
    {"摇杆零点校准", "Zero sticks"},
    {"连接设备", "Connect"},
    {std::string("一个\0多个", sizeof "一个\0多个" - 1), std::string("one\0many", sizeof "one\0many" - 1)},
    {"未翻译", ""},
};

std::string Find(const MessageCatalogue& catalogue, const char* context, const char* original) {
    const char* found = catalogue.Find(context, original);
    // A missing translation becomes "(none)" so EXPECT_EQ can compare it as a string.
    return found != nullptr ? found : "(none)";
}

}  // namespace

// msgfmt writes the host's byte order; both read alike, a context keeps its own translation, a
// plural entry gives its singular form, and an empty translation counts as none.
TEST(MessageCatalogueTest, FindsByContextAndOriginalInEitherByteOrder) {
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        std::string why;
        const auto catalogue = MessageCatalogue::Parse(MoBytes(kEntries, bigEndian), why);
        ASSERT_NE(catalogue, nullptr) << why;
        EXPECT_EQ(Find(*catalogue, nullptr, "连接设备"), "Connect");
        EXPECT_EQ(Find(*catalogue, nullptr, "摇杆零点校准"), "Zero sticks");
        EXPECT_EQ(Find(*catalogue, "tooltip", "摇杆零点校准"), "Calibrate the stick zero points");
        // A lookup with a context does not fall back to the entry without one.
        EXPECT_EQ(Find(*catalogue, "tooltip", "连接设备"), "(none)");
        EXPECT_EQ(Find(*catalogue, nullptr, "一个"), "one");
        EXPECT_EQ(Find(*catalogue, nullptr, "未翻译"), "(none)");
        // The empty original is present as the header entry, yet it finds nothing.
        EXPECT_EQ(Find(*catalogue, nullptr, ""), "(none)");
        EXPECT_EQ(Find(*catalogue, nullptr, "断开设备"), "(none)");
    }
}

// A catalogue is a file anyone may have damaged: each fault is refused whole, never read past the
// end of the bytes.
TEST(MessageCatalogueTest, RefusesDamagedCatalogues) {
    // 28 + 8 × 6 = 76, the first translation descriptor; the word 4 bytes further on holds its
    // offset.
    const uint32_t firstTranslationDescriptor = 28 + 8 * static_cast<uint32_t>(kEntries.size());
    const auto damaged = [](const std::function<void(std::string&)>& damage) {
        std::string bytes = MoBytes(kEntries);
        damage(bytes);
        return bytes;
    };
    std::vector<MoEntry> gb2312 = kEntries;
    gb2312[0].translation = "Content-Type: text/plain; charset=GB2312\n";
    // Each case damages one field of a good file: offset 4 is the revision, 8 the count, 16 the
    // translation-table offset. 2u << 16 puts 2 in the upper half-word. The last byte is the final
    // NUL of the last translation.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"cut in the header", MoBytes(kEntries).substr(0, 20)},
        {"cut in the strings", damaged([](std::string& b) { b.resize(b.size() - 3); })},
        {"another magic number", damaged([](std::string& b) { b[0] = 'x'; })},
        {"unknown major revision", damaged([](std::string& b) { PutWord(b, 4, 2u << 16, false); })},
        {"more strings than the file holds",
         damaged([](std::string& b) { PutWord(b, 8, 0x10000000, false); })},
        {"table beyond the end", damaged([](std::string& b) { PutWord(b, 16, 0xFFFFFFF0, false); })},
        {"string beyond the end",
         damaged([=](std::string& b) { PutWord(b, firstTranslationDescriptor + 4, 0xFFFFFFFF, false); })},
        {"length beyond the end",
         damaged([=](std::string& b) { PutWord(b, firstTranslationDescriptor, 0x7FFFFFFF, false); })},
        {"string without its NUL", damaged([](std::string& b) { b.back() = 'x'; })},
        {"not UTF-8", MoBytes(gb2312)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        std::string why;
        // Each refusal both returns nullptr and says why.
        EXPECT_EQ(MessageCatalogue::Parse(bytes, why), nullptr);
        EXPECT_FALSE(why.empty());
    }
}

// Tr gives the catalogue's translation, the original where it has none or none is in use, and
// TrIfTranslated nothing then.
TEST(UiTextTest, TranslatesWithTheCatalogueInUse) {
    std::string why;
    const auto catalogue = MessageCatalogue::Parse(MoBytes(kEntries), why);
    ASSERT_NE(catalogue, nullptr) << why;
    constexpr UiText kCaption("摇杆零点校准");
    constexpr UiText kToolTip("tooltip", "摇杆零点校准");
    constexpr UiText kMissing("断开设备");

    // Tr reads whatever catalogue was last passed to UseCatalogue.
    UseCatalogue(catalogue.get());
    EXPECT_STREQ(Tr(kCaption), "Zero sticks");
    EXPECT_STREQ(Tr(kToolTip), "Calibrate the stick zero points");
    // With no translation, Tr gives back the original text.
    EXPECT_STREQ(Tr(kMissing), "断开设备");
    EXPECT_STREQ(TrIfTranslated(kToolTip), "Calibrate the stick zero points");
    // TrIfTranslated gives an empty string rather than the original.
    EXPECT_STREQ(TrIfTranslated(kMissing), "");

    // Passing nullptr clears the catalogue before the unique_ptr frees it, and every text falls
    // back to its original.
    UseCatalogue(nullptr);
    EXPECT_STREQ(Tr(kCaption), "摇杆零点校准");
    EXPECT_STREQ(Tr(kToolTip), "摇杆零点校准");
    EXPECT_STREQ(TrIfTranslated(kToolTip), "");
}

}  // namespace kivrel::platform::locale

/*
 * Checks that ReadIntelHex turns Intel HEX text into one HexImage, a start address and contiguous
 * bytes, inside the window kLow to kHigh. When it fails, it returns false with an error that names
 * the line.
 */
#include <gtest/gtest.h>

#include "upgrade/IntelHex.h"

namespace kivrel::upgrade {

namespace {

// Where the data may lie: from 0 up to the first 64 KB of flash.
constexpr uint32_t kLow = 0;
// kHigh is one past the last allowed byte: the error below names 0x0800FFFF as the top.
constexpr uint64_t kHigh = 0x08010000;

TEST(IntelHexTest, RecordsArePlacedByTheirAddressesAndGapsAreBlank) {
    const std::string text =
        ":020000040800F2\r\n"
        ":0400000001020304F2\r\n"
        ":02000800AABB91\r\n"
        ":0400000508000000EF\r\n"
        ":00000001FF\r\n";
    HexImage image;
    std::string error;
    ASSERT_TRUE(ReadIntelHex(text, kLow, kHigh, image, error)) << error;
    EXPECT_EQ(image.address, 0x08000000u);
    // The second record lands at 0x08000008, four bytes past the first's end, so 0x08000004 to
    // 0x08000007 read 0xFF; the type-5 record adds no bytes.
    EXPECT_EQ(image.bytes, (std::vector<uint8_t>{1, 2, 3, 4, 0xFF, 0xFF, 0xFF, 0xFF, 0xAA, 0xBB}));
}

TEST(IntelHexTest, SegmentAddressesCount) {
    HexImage image;
    std::string error;
    ASSERT_TRUE(ReadIntelHex(":020000021000EC\n:01001000559A\n:00000001FF\n", kLow, kHigh, image, error))
        << error;
    // The segment base counts times 16: 0x1000 gives 0x10000, plus the record offset 0x0010 makes
    // 0x10010.
    EXPECT_EQ(image.address, 0x10010u);
    EXPECT_EQ(image.bytes, (std::vector<uint8_t>{0x55}));
}

TEST(IntelHexTest, BadFilesAreRefusedWithTheLine) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {":0400000001020304F3\n:00000001FF\n", "line 1: record checksum"},
        {":04000000010203\n:00000001FF\n", "line 1: not an Intel HEX record"},
        {"hello\n", "line 1: not an Intel HEX record"},
        {":0400000001020304F2\n", "no end record"},
        {":00000001FF\n", "no data records"},
        {":00000001FF\n:0400000001020304F2\n", "line 2: data after the end record"},
        {":0400000001020304F2\n:02000200AABB97\n:00000001FF\n", "overlap"},
        {":00000006FA\n:00000001FF\n", "line 1: unknown record type 6"},
        // The last two bytes run past the top.
        {":020000040800F2\n:04FFFE0001020304F5\n:00000001FF\n",
         "line 2: data at 0x0800FFFE lies outside 0x00000000 to 0x0800FFFF"},
    };
    // Each case fails: a checksum off by one, a cut record, no end, no data, data after the end,
    // two bytes at 0x0002 overlapping the first four, and an unknown type.
    for (const auto& c : cases) {
        HexImage image;
        std::string error;
        EXPECT_FALSE(ReadIntelHex(c.text, kLow, kHigh, image, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
    }
}

}  // namespace

}  // namespace kivrel::upgrade

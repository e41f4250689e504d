/*
 * Checks the CRC-32 helper, the firmware file encoder and decoder, the target chosen by file
 * extension, and the version block search. The encoded header is 36 bytes of little-endian fields
 * followed by their own CRC-32, then the image. Decoding reports whether the header passed, so the
 * tests can tell header faults from image faults.
 */
#include <gtest/gtest.h>

#include <functional>

#include "upgrade/Crc32.h"
#include "upgrade/FirmwareFile.h"
#include "upgrade/FirmwareTarget.h"
#include "upgrade/FirmwareVersionBlock.h"

namespace kivrel::upgrade {

namespace {

// The image is the nine digits, so its CRC-32 is the check value 0xCBF43926 used below.
FirmwareFile Sample() {
    FirmwareFile file;
    file.target = FirmwareTarget::Slave;
    file.chipIds = {0x410, 0x420};
    file.loadAddress = 0x08001000;
    file.versionMajor = 1;
    file.versionMinor = 2;
    file.image = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    return file;
}

TEST(Crc32Test, MatchesTheCheckValueOfZlib) {
    const uint8_t text[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(Crc32(text, sizeof text), 0xCBF43926u);
    // The third argument carries on from an earlier CRC, so two pieces give the same value as one
    // pass.
    EXPECT_EQ(Crc32(text + 4, 5, Crc32(text, 4)), 0xCBF43926u);
}

TEST(FirmwareFileTest, HeaderBytesAreAsDocumented) {
    std::string error;
    const std::vector<uint8_t> bytes = EncodeFirmwareFile(Sample(), error);
    ASSERT_TRUE(error.empty()) << error;
    // The fields are little-endian: 0x410 is 10 04 and the load address 0x08001000 is 00 10 00 08.
    // There are four two-byte chip id slots, and unused ones are 0.
    const std::vector<uint8_t> expected = {
        'K',  'I',  'V',  'R',  'E',  'L',  'F',  'W',   // magic
        0x01, 0x00,                                      // format version
        0x02, 0x02,                                      // slave, two chip ids
        0x10, 0x04, 0x20, 0x04, 0x00, 0x00, 0x00, 0x00,  // chip ids
        0x00, 0x10, 0x00, 0x08,                          // load address
        0x09, 0x00, 0x00, 0x00,                          // image length
        0x26, 0x39, 0xF4, 0xCB,                          // image CRC-32 of "123456789"
        0x01, 0x02, 0x00, 0x00,                          // version 1.2, reserved
    };
    ASSERT_EQ(bytes.size(), 40u + 9u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 36), expected);
    // The top byte is widened to uint32_t first, because shifting an int-promoted byte of 0x80 or
    // more by 24 would overflow.
    EXPECT_EQ(bytes[36] | bytes[37] << 8 | bytes[38] << 16 | uint32_t{bytes[39]} << 24,
              Crc32(bytes.data(), 36));

    FirmwareFile read;
    const FirmwareDecodeResult result = DecodeFirmwareFile(bytes, read);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(read.target, FirmwareTarget::Slave);
    EXPECT_EQ(read.chipIds, (std::vector<uint16_t>{0x410, 0x420}));
    EXPECT_EQ(read.loadAddress, 0x08001000u);
    EXPECT_EQ(read.versionMajor, 1);
    EXPECT_EQ(read.versionMinor, 2);
    EXPECT_EQ(read.image, Sample().image);
}

TEST(FirmwareFileTest, EveryDamageIsFound) {
    std::string error;
    const std::vector<uint8_t> good = EncodeFirmwareFile(Sample(), error);
    // Rewrites the header checksum after a header change, so that the field check itself is hit.
    const auto reseal = [](std::vector<uint8_t>& bytes) {
        // The header CRC covers bytes 0 to 35 and is stored low byte first in bytes 36 to 39.
        const uint32_t crc = Crc32(bytes.data(), 36);
        for (int i = 0; i < 4; ++i) bytes[36 + i] = static_cast<uint8_t>(crc >> (8 * i));
    };
    const struct {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
        // Whether the decoder should report the header as passed: false for header faults, true
        // when only the image length or contents are wrong.
        bool headerOk;
        const char* error;
    } cases[] = {
        {"short", [](auto& b) { b.resize(39); }, false, "too short"},
        {"magic", [](auto& b) { b[0] = 'X'; }, false, "bad magic"},
        {"header bit", [](auto& b) { b[20] ^= 1; }, false, "header checksum"},
        {"format",
         [&](auto& b) {
             b[8] = 2;
             reseal(b);
         },
         false, "format version 2"},
        {"target",
         [&](auto& b) {
             b[10] = 9;
             reseal(b);
         },
         false, "unknown target 9"},
        {"no chips",
         [&](auto& b) {
             b[11] = 0;
             reseal(b);
         },
         false, "chip id count 0"},
        {"unaligned",
         [&](auto& b) {
             // The low address byte becomes 2, giving 0x08001002, which is not a multiple of 4.
             b[20] = 2;
             reseal(b);
         },
         false, "multiple of 4"},
        {"unused chip id slot",
         [&](auto& b) {
             // The slots sit at bytes 12, 14, 16 and 18, so byte 16 is the low byte of slot 3.
             b[16] = 0x12;  // the third id of a file with two
             reseal(b);
         },
         false, "unused chip id slot 3 is not 0"},
        {"reserved",
         [&](auto& b) {
             // Bytes 32 and 33 hold the version; 34 and 35 are reserved.
             b[35] = 1;
             reseal(b);
         },
         false, "reserved bytes are not 0"},
        {"truncated", [](auto& b) { b.pop_back(); }, true, "truncated"},
        {"trailing", [](auto& b) { b.push_back(0); }, true, "after the image"},
        {"image bit", [](auto& b) { b.back() ^= 0x80; }, true, "image CRC-32"},
    };
    for (const auto& c : cases) {
        // Each case damages its own copy of the good file.
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        FirmwareFile read;
        const FirmwareDecodeResult result = DecodeFirmwareFile(bytes, read);
        EXPECT_FALSE(result.ok) << c.name;
        EXPECT_EQ(result.headerOk, c.headerOk) << c.name;
        EXPECT_NE(result.error.find(c.error), std::string::npos) << c.name << ": " << result.error;
    }
}

TEST(FirmwareFileTest, FilesThatCannotBeStoredAreRefused) {
    std::string error;
    FirmwareFile file = Sample();
    // Five ids do not fit the four slots; an empty image is refused as well.
    file.chipIds = {1, 2, 3, 4, 5};
    EXPECT_TRUE(EncodeFirmwareFile(file, error).empty());
    file = Sample();
    file.image.clear();
    EXPECT_TRUE(EncodeFirmwareFile(file, error).empty());
    file = Sample();
    // 0xFFFFFFFC plus nine image bytes runs past the end of the 32-bit address space.
    file.loadAddress = 0xFFFFFFFC;
    EXPECT_TRUE(EncodeFirmwareFile(file, error).empty());
    EXPECT_NE(error.find("address space"), std::string::npos);
}

TEST(FirmwareTargetTest, TheExtensionNamesTheTargetInAnyCase) {
    // Only the extension counts, and its case is ignored; a name that is only the extension, with
    // no dot, has no extension at all.
    EXPECT_EQ(FirmwareTargetOfPath("/a/fw.BGSF"), FirmwareTarget::Master);
    EXPECT_EQ(FirmwareTargetOfPath("fw.bmcf"), FirmwareTarget::Slave);
    EXPECT_EQ(FirmwareTargetOfPath("x.y/fw.SgCf"), FirmwareTarget::Rover);
    EXPECT_EQ(FirmwareTargetOfPath("fw.bin"), std::nullopt);
    EXPECT_EQ(FirmwareTargetOfPath("bgsf"), std::nullopt);
}

TEST(FirmwareVersionBlockTest, FoundOnlyWhenComplete) {
    std::vector<uint8_t> image = {0, 'K', 'V', 'L', 'F', 'W', 'V', 'E', 'R', 3, 7, 0};
    const auto block = FindFirmwareVersionBlock(image);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->offset, 1u);
    EXPECT_EQ(block->major, 3);
    EXPECT_EQ(block->minor, 7);
    // Ten bytes keep the marker and the major byte but lose the minor one, so the block is
    // incomplete.
    image.resize(10);
    EXPECT_FALSE(FindFirmwareVersionBlock(image));
}

}  // namespace

}  // namespace kivrel::upgrade

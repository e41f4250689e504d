/*
 * Tests the simulated bootloader by feeding it byte chunks and comparing every byte it sends back.
 * Most cases are table-driven: each Conversation holds options and a list of exchanges, fed in
 * order to one SimBootloader, so later steps depend on the state earlier ones leave. Separate
 * tests cover chunking the input one byte at a time, page erase with both erase commands, and the
 * Go handler's arguments.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/devices/SimBootloader.h"

namespace kivrel::sim::devices {

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t ACK = 0x79;
constexpr uint8_t NACK = 0x1F;

// One step of a conversation: what the client sends and what the bootloader must send back.
struct Exchange {
    // The bytes in this step are handed over in a single Receive call, and out is everything the
    // bootloader must answer to that call.
    Bytes in;
    Bytes out;
};

struct Conversation {
    std::string name;
    SimBootOptions options;
    std::vector<Exchange> steps;
};

// Returns only what this one chunk produced, not output from earlier chunks.
Bytes Feed(SimBootloader& boot, const Bytes& in) {
    Bytes out;
    boot.Receive(in.data(), in.size(), out);
    return out;
}

// Address 0x08000000 and its checksum, as every test here writes it.
const Bytes kFlashStart = {0x08, 0x00, 0x00, 0x00, 0x08};

// Starts from default options and applies a single change. A captureless lambda converts to the
// function pointer taken here.
SimBootOptions With(void (*change)(SimBootOptions&)) {
    SimBootOptions options;
    change(options);
    return options;
}

// Each address is four big-endian bytes plus their XOR, so 0x08000000 has checksum 0x08. A data or
// read count is sent as N-1: 0x03 writes four bytes, with checksum 0x03 ^ 0xAA ^ 0xBB ^ 0xCC ^
// 0xDD. The Get reply's count byte 7 is one less than the eight bytes that follow it.
std::vector<Conversation> Conversations() {
    // Flash writes can only clear bits, so 0x0F and then 0x3C read back as 0x0C, while RAM at
    // 0x20001000 keeps the last 0x3C. The nackWrite case refuses only the second write and leaves
    // the flash as the first write set it.
    return {
        {"GetListsTheCommandsWithErase",
         {},
         {{{0x7F}, {ACK}}, {{0x00, 0xFF}, {ACK, 7, 0x22, 0x00, 0x01, 0x02, 0x11, 0x21, 0x31, 0x43, ACK}}}},
        {"GetListsExtendedEraseWhenExtended",
         With([](SimBootOptions& o) { o.extendedErase = true; }),
         {{{0x7F}, {ACK}}, {{0x00, 0xFF}, {ACK, 7, 0x22, 0x00, 0x01, 0x02, 0x11, 0x21, 0x31, 0x44, ACK}}}},
        {"BytesBeforeTheSyncAreIgnored", {}, {{{0x00, 0xFF, 0x55}, {}}, {{0x7F}, {ACK}}}},
        {"GetVersionAndGetIdOfAnotherChip",
         With([](SimBootOptions& o) { o.chipId = 0x413; }),
         {{{0x7F}, {ACK}},
          {{0x01, 0xFE}, {ACK, 0x22, 0x00, 0x00, ACK}},
          {{0x02, 0xFD}, {ACK, 0x01, 0x04, 0x13, ACK}}}},
        {"BadComplementUnknownCommandAndTheOtherEraseAreRefused",
         {},
         {{{0x7F}, {ACK}},
          {{0x02, 0xFC}, {NACK}},
          {{0x63, 0x9C}, {NACK}},
          {{0x44, 0xBB}, {NACK}},
          // A refused command leaves the bootloader ready for the next one.
          {{0x02, 0xFD}, {ACK, 0x01, 0x04, 0x10, ACK}}}},
        {"WriteThenReadBack",
         {},
         {{{0x7F}, {ACK}},
          {{0x31, 0xCE}, {ACK}},
          {kFlashStart, {ACK}},
          {{0x03, 0xAA, 0xBB, 0xCC, 0xDD, 0x03 ^ 0xAA ^ 0xBB ^ 0xCC ^ 0xDD}, {ACK}},
          {{0x11, 0xEE}, {ACK}},
          {kFlashStart, {ACK}},
          {{0x04, 0xFB}, {ACK, 0xAA, 0xBB, 0xCC, 0xDD, 0xFF}}}},
        {"FlashOnlyLosesBitsButRamStores",
         {},
         {{{0x7F}, {ACK}},
          {{0x31, 0xCE, 0x08, 0x00, 0x00, 0x00, 0x08, 0x00, 0x0F, 0x0F}, {ACK, ACK, ACK}},
          {{0x31, 0xCE, 0x08, 0x00, 0x00, 0x00, 0x08, 0x00, 0x3C, 0x3C}, {ACK, ACK, ACK}},
          {{0x31, 0xCE, 0x20, 0x00, 0x10, 0x00, 0x30, 0x00, 0x0F, 0x0F}, {ACK, ACK, ACK}},
          {{0x31, 0xCE, 0x20, 0x00, 0x10, 0x00, 0x30, 0x00, 0x3C, 0x3C}, {ACK, ACK, ACK}},
          {{0x11, 0xEE, 0x08, 0x00, 0x00, 0x00, 0x08, 0x00, 0xFF}, {ACK, ACK, ACK, 0x0C}},
          {{0x11, 0xEE, 0x20, 0x00, 0x10, 0x00, 0x30, 0x00, 0xFF}, {ACK, ACK, ACK, 0x3C}}}},
        {"BadAddressesAndChecksumsAreRefused",
         {},
         {{{0x7F}, {ACK}},
          {{0x11, 0xEE, 0x08, 0x00, 0x00, 0x00, 0x09}, {ACK, NACK}},  // address checksum
          {{0x11, 0xEE, 0x08, 0x02, 0x00, 0x00, 0x0A}, {ACK, NACK}},  // beyond the 128 KB
          {{0x21, 0xDE, 0x00, 0x00, 0x00, 0x00, 0x00}, {ACK, NACK}},  // Go nowhere
          // The last 2 bytes of flash are readable, 3 are not.
          {{0x11, 0xEE, 0x08, 0x01, 0xFF, 0xFE, 0x08, 0x01, 0xFE}, {ACK, ACK, ACK, 0xFF, 0xFF}},
          {{0x11, 0xEE, 0x08, 0x01, 0xFF, 0xFE, 0x08, 0x02, 0xFD}, {ACK, ACK, NACK}},
          {{0x11, 0xEE, 0x08, 0x00, 0x00, 0x00, 0x08, 0x01, 0xFF}, {ACK, ACK, NACK}},  // count complement
          {{0x31, 0xCE, 0x08, 0x00, 0x00, 0x00, 0x08, 0x00, 0x12, 0x13}, {ACK, ACK, NACK}},  // data checksum
          {{0x11, 0xEE, 0x08, 0x00, 0x00, 0x00, 0x08, 0x00, 0xFF}, {ACK, ACK, ACK, 0xFF}}}},
        {"TheNthWriteIsRefusedAndNotWritten",
         With([](SimBootOptions& o) { o.nackWrite = 2; }),
         {{{0x7F}, {ACK}},
          {{0x31, 0xCE, 0x08, 0x00, 0x00, 0x00, 0x08, 0x00, 0xFE, 0xFE}, {ACK, ACK, ACK}},
          {{0x31, 0xCE, 0x08, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00}, {ACK, ACK, NACK}},
          {{0x11, 0xEE, 0x08, 0x00, 0x00, 0x00, 0x08, 0x00, 0xFF}, {ACK, ACK, ACK, 0xFE}},
          {{0x31, 0xCE, 0x08, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00}, {ACK, ACK, ACK}}}},
        {"SilentAfterTheNthByte",
         With([](SimBootOptions& o) { o.silentAfter = 4; }),
         {{{0x7F}, {ACK}},
          {{0x01, 0xFE, 0x02}, {ACK, 0x22, 0x00, 0x00, ACK}},
          {{0xFD}, {}},
          {{0x7F, 0x00, 0xFF}, {}}}},
        {"BadReadbackDiffersFromTheFlash",
         With([](SimBootOptions& o) { o.badReadback = true; }),
         {{{0x7F}, {ACK}},
          {{0x11, 0xEE, 0x08, 0x00, 0x00, 0x00, 0x08, 0x01, 0xFE}, {ACK, ACK, ACK, 0xFE, 0xFF}}}},
        {"GoAcksThenWaitsForTheSyncAgain",
         {},
         {{{0x7F}, {ACK}},
          {{0x21, 0xDE}, {ACK}},
          {kFlashStart, {ACK}},
          {{0x00, 0xFF}, {}},
          {{0x7F, 0x02, 0xFD}, {ACK, ACK, 0x01, 0x04, 0x10, ACK}}}},
    };
}

// The fixture has no state of its own. Each instance receives one Conversation through GetParam.
class SimBootloaderConversation : public testing::TestWithParam<Conversation> {};

}  // namespace

TEST_P(SimBootloaderConversation, ByteForByte) {
    // A fresh bootloader per conversation, so no state carries over between cases.
    SimBootloader boot(GetParam().options);
    for (size_t i = 0; i < GetParam().steps.size(); ++i) {
        const Exchange& step = GetParam().steps[i];
        // The steps share state, so the step index points to where the conversation first went
        // wrong.
        EXPECT_EQ(Feed(boot, step.in), step.out) << "step " << i;
    }
}

// Test names come from Conversation::name. Google Test needs them to be unique, non-empty and made
// only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Exchanges, SimBootloaderConversation, testing::ValuesIn(Conversations()),
                         [](const testing::TestParamInfo<Conversation>& param) { return param.param.name; });

TEST(SimBootloader, OneByteAtATimeGivesTheSameAnswers) {
    // The pty may hand the bytes over in any chunks.
    const Bytes request = {0x7F, 0x31, 0xCE, 0x08, 0x00, 0x04, 0x00, 0x0C, 0x01, 0x12, 0x34,
                           0x27, 0x11, 0xEE, 0x08, 0x00, 0x04, 0x00, 0x0C, 0x01, 0xFE};
    SimBootloader boot;
    Bytes out;
    for (uint8_t byte : request) boot.Receive(&byte, 1, out);
    EXPECT_EQ(out, (Bytes{ACK, ACK, ACK, ACK, ACK, ACK, ACK, 0x12, 0x34}));
    // Flash() is indexed from the start of flash, so offset 0x400 is address 0x08000400.
    EXPECT_EQ(boot.Flash()[0x400], 0x12);
}

TEST(SimBootloader, EraseTakesTheNamedPagesOnly) {
    struct Case {
        bool extended;
        Bytes command;
        bool acked;
        std::vector<bool> erased;  // pages 0 to 3 afterwards
    };
    // Standard erase sends N-1 and then one-byte page numbers: 0x01 0x00 0x02 erases pages 0 and
    // 2, with checksum 0x03, and 0xFF is the global erase. Extended erase uses 16-bit big-endian
    // values: 0xFFFF erases everything, and 0xFFFE and 0xFFFD erase one bank.
    const std::vector<Case> cases = {
        {false, {0x43, 0xBC, 0x01, 0x00, 0x02, 0x03}, true, {true, false, true, false}},
        {false, {0x43, 0xBC, 0xFF, 0x00}, true, {true, true, true, true}},
        {false, {0x43, 0xBC, 0x01, 0x00, 0x80, 0x81}, false, {false, false, false, false}},  // page 128
        {false, {0x43, 0xBC, 0x00, 0x01, 0x00}, false, {false, false, false, false}},        // checksum
        {true, {0x44, 0xBB, 0x00, 0x01, 0x00, 0x00, 0x00, 0x03, 0x02}, true, {true, false, false, true}},
        {true, {0x44, 0xBB, 0xFF, 0xFF, 0x00}, true, {true, true, true, true}},
        {true, {0x44, 0xBB, 0xFF, 0xFE, 0x01}, true, {true, true, true, true}},       // bank 1: lower half
        {true, {0x44, 0xBB, 0xFF, 0xFD, 0x02}, true, {false, false, false, false}},   // bank 2: upper half
        {true, {0x44, 0xBB, 0xFF, 0xF5, 0x0A}, false, {false, false, false, false}},  // reserved code
        {true, {0x44, 0xBB, 0x00, 0x00, 0x00, 0x80, 0x80}, false, {false, false, false, false}},  // page 128
    };
    for (const Case& c : cases) {
        SimBootOptions options;
        options.extendedErase = c.extended;
        SimBootloader boot(options);
        // Filling all 128 KB with zeros makes erased pages show up as 0xFF.
        boot.LoadFlash(0, Bytes(128 * 1024, 0x00));
        Feed(boot, {0x7F});
        const Bytes out = Feed(boot, c.command);
        EXPECT_EQ(out, (Bytes{ACK, c.acked ? ACK : NACK})) << testing::PrintToString(c.command);
        const Bytes flash = boot.Flash();
        // Pages here are 1024 bytes, so the first and last byte of each page are checked.
        for (size_t page = 0; page < c.erased.size(); ++page) {
            EXPECT_EQ(flash[page * 1024], c.erased[page] ? 0xFF : 0x00)
                << testing::PrintToString(c.command) << " page " << page;
            EXPECT_EQ(flash[page * 1024 + 1023], c.erased[page] ? 0xFF : 0x00);
        }
    }
}

TEST(SimBootloader, GoHandlerGetsTheAddressAndTheFlash) {
    SimBootloader boot;
    uint32_t address = 0;
    Bytes flash;
    // The handler records the address and a copy of the flash it is given.
    boot.SetGoHandler([&](uint32_t a, const Bytes& f) {
        address = a;
        flash = f;
    });
    // Writes a single byte 0x5A at 0x08000010: count 0x00 means one byte, and its checksum is 0x00
    // ^ 0x5A.
    Feed(boot, {0x7F, 0x31, 0xCE, 0x08, 0x00, 0x00, 0x10, 0x18, 0x00, 0x5A, 0x5A});
    EXPECT_EQ(boot.GoCount(), 0u);
    // Go to 0x20000000 (checksum 0x20) is accepted, answers with two ACKs, and leaves the
    // bootloader waiting for sync again.
    EXPECT_EQ(Feed(boot, {0x21, 0xDE, 0x20, 0x00, 0x00, 0x00, 0x20}), (Bytes{ACK, ACK}));
    EXPECT_TRUE(boot.AwaitsSync());
    EXPECT_EQ(boot.GoCount(), 1u);
    EXPECT_EQ(address, 0x20000000u);
    ASSERT_EQ(flash.size(), 128u * 1024);
    EXPECT_EQ(flash[0x10], 0x5A);
}

}  // namespace kivrel::sim::devices

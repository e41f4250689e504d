/*
 * Checks EncodeParamPage and DecodeParamPage, which move a BaseParamSet into and out of 48-byte
 * payloads. Pages 1 to 4 are encoded for upload, and the replies 0x11 to 0x14 are decoded with the
 * same layouts: general settings, channel travel, failsafe and video link. The tests fix each
 * field's offset and width. They also check that encoding keeps only the low bits without clamping
 * and writes no byte past its page. On the decode side, only trim and failsafe are sign-extended,
 * and the stick mode is shifted down by one. A final round trip ties the two directions together.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

#include "base/core/BaseParamPages.h"
#include "tests/support/TestParamSets.h"

namespace kivrel::base::core {

using namespace kivrel::tests::support;

namespace {

using Payload = std::array<uint8_t, 48>;

// A marker byte such as 0xCC shows which bytes a call wrote and which it left alone.
Payload Filled(uint8_t value) {
    Payload p;
    p.fill(value);
    return p;
}

// One field written into a page: where its bytes land and what they are.
struct EncodeCase {
    const char* what;
    uint8_t page;
    std::function<void(BaseParamSet&)> set;
    // The offset is into the 48-byte payload, not into a request frame.
    size_t offset;
    std::vector<uint8_t> bytes;
};

TEST(BaseParamPages, EncodeWritesLowBitsWithoutClamping) {
    // Page 1 holds the modes and switches in bytes 0-4, the two bauds as 4-byte little-endian
    // values at 5 and 9, the channel sources at 13-28 and the reverse flags at 29-44. Page 2 holds
    // min, max and trim in 16-byte runs. Page 3 holds the failsafe flags at 0-15 and 2-byte
    // failsafe values from 16. Page 4 holds the radio type at 0 and the addresses at 1 and 5.
    const EncodeCase cases[] = {
        {"main com mode -1", 1, [](BaseParamSet& s) { s.m_combo_main_com_mode = -1; }, 0, {0xFF}},
        {"other com mode 2", 1, [](BaseParamSet& s) { s.m_combo_other_com_mode = 2; }, 1, {0x02}},
        {"stick mode 0 goes out as 1", 1, [](BaseParamSet& s) { s.m_combo_joystick_mode = 0; }, 2, {0x01}},
        {"stick mode 3 goes out as 4", 1, [](BaseParamSet& s) { s.m_combo_joystick_mode = 3; }, 2, {0x04}},
        {"stick mode -1 goes out as 0", 1, [](BaseParamSet& s) { s.m_combo_joystick_mode = -1; }, 2, {0x00}},
        {"stick mode at the 32-bit limit wraps",
         1,
         [](BaseParamSet& s) { s.m_combo_joystick_mode = std::numeric_limits<int32_t>::max(); },
         2,
         {0x00}},
        {"netcard", 1, [](BaseParamSet& s) { s.m_check_netcard_switch = 1; }, 3, {0x01}},
        {"usb hid", 1, [](BaseParamSet& s) { s.m_check_usbhid_switch = 1; }, 4, {0x01}},
        {"base baud",
         1,
         [](BaseParamSet& s) { s.m_edit_base_aux_com_baud = 115200; },
         5,
         {0x00, 0xC2, 0x01, 0x00}},
        {"rover baud -1",
         1,
         [](BaseParamSet& s) { s.m_edit_rover_aux_com_baud = -1; },
         9,
         {0xFF, 0xFF, 0xFF, 0xFF}},
        {"rover baud minimum",
         1,
         [](BaseParamSet& s) { s.m_edit_rover_aux_com_baud = std::numeric_limits<int32_t>::min(); },
         9,
         {0x00, 0x00, 0x00, 0x80}},
        {"source of channel 0 -1", 1, [](BaseParamSet& s) { s.m_combo_sbus_ch_map[0] = -1; }, 13, {0xFF}},
        {"source of channel 15 is 256",
         1,
         [](BaseParamSet& s) { s.m_combo_sbus_ch_map[15] = 256; },
         28,
         {0x00}},
        {"reverse of channel 15", 1, [](BaseParamSet& s) { s.m_check_sbus_ch_rev[15] = 1; }, 44, {0x01}},
        {"min travel of channel 3", 2, [](BaseParamSet& s) { s.m_edit_sbus_ch_min_pct[3] = 151; }, 3, {0x97}},
        {"max travel of channel 15",
         2,
         [](BaseParamSet& s) { s.m_edit_sbus_ch_max_pct[15] = 150; },
         31,
         {0x96}},
        {"trim -5 of channel 0", 2, [](BaseParamSet& s) { s.m_edit_sbus_ch_trim_pct[0] = -5; }, 32, {0xFB}},
        {"trim 125 of channel 15",
         2,
         [](BaseParamSet& s) { s.m_edit_sbus_ch_trim_pct[15] = 125; },
         47,
         {0x7D}},
        {"failsafe flag of channel 9",
         3,
         [](BaseParamSet& s) { s.m_check_sbus_failsafe_flag[9] = 1; },
         9,
         {0x01}},
        {"failsafe -150 of channel 0",
         3,
         [](BaseParamSet& s) { s.m_edit_sbus_failsafe_data_pct[0] = -150; },
         16,
         {0x6A, 0xFF}},
        {"failsafe 150 of channel 15",
         3,
         [](BaseParamSet& s) { s.m_edit_sbus_failsafe_data_pct[15] = 150; },
         46,
         {0x96, 0x00}},
        {"radio type -1", 4, [](BaseParamSet& s) { s.m_combo_radio_type = -1; }, 0, {0xFF}},
        {"module IP 192.168.1.10",
         4,
         [](BaseParamSet& s) { s.m_self_ip_addr = 0xC0A8010A; },
         1,
         {0x0A, 0x01, 0xA8, 0xC0}},
        {"target IP 10.0.0.2",
         4,
         [](BaseParamSet& s) { s.m_dest_ip_addr = 0x0A000002; },
         5,
         {0x02, 0x00, 0x00, 0x0A}},
    };
    // Each case sets one field on a default set and compares only that field's bytes. For example,
    // 115200 = 0x0001C200 lands as 00 C2 01 00, and -150 = 0xFF6A as 6A FF. The stick mode goes
    // out one higher and cut to a byte: INT32_MAX has a low byte of 0xFF, which wraps to 0x00.
    for (const EncodeCase& c : cases) {
        BaseParamSet set;
        c.set(set);
        Payload payload = Filled(0xCC);
        EncodeParamPage(c.page, set, payload.data());
        const std::vector<uint8_t> got(payload.begin() + c.offset,
                                       payload.begin() + c.offset + c.bytes.size());
        EXPECT_EQ(got, c.bytes) << c.what;
    }
}

// With the chosen set, the run of zeros over a 0xCC payload gives each page's size: 45, 48, 48 and
// 9 bytes for pages 1 to 4. The reply codes 0x11, 0x14 and 0x21 and the unknown pages 0x00 and
// 0x05 write nothing at all.
TEST(BaseParamPages, EncodeTouchesOnlyThePageBytes) {
    BaseParamSet set;
    set.m_combo_joystick_mode = -1;  // every page byte of this set is 0
    const struct {
        uint8_t page;
        size_t pageBytes;
    } cases[] = {{1, 45}, {2, 48}, {3, 48}, {4, 9}, {0x11, 0}, {0x14, 0}, {0x21, 0}, {0x00, 0}, {0x05, 0}};
    for (const auto& c : cases) {
        Payload payload = Filled(0xCC);
        EncodeParamPage(c.page, set, payload.data());
        for (size_t p = 0; p < payload.size(); ++p) {
            EXPECT_EQ(payload[p], p < c.pageBytes ? 0x00 : 0xCC) << "page " << int(c.page) << " p " << p;
        }
    }
}

// Reply 0x11 is read as unsigned bytes with no range checks, except the stick mode, which is
// reduced by one. Bytes 45-47 lie outside the page and must not leak into any field.
TEST(BaseParamPages, DecodeWidensAndShiftsTheStickMode) {
    Payload general = Filled(0x00);
    general[0] = 0xFF;  // main com mode: unsigned, no range check
    general[2] = 0x00;  // stick mode 0 -> -1 (no selection)
    general[3] = 0x02;  // a flag value other than 0/1 is kept
    general[5] = 0xFF, general[6] = 0xFF, general[7] = 0xFF, general[8] = 0xFF;  // baud -1
    general[9] = 0x00, general[10] = 0xC2, general[11] = 0x01, general[12] = 0x00;
    general[13] = 0x0F;
    // Byte 28 is the source of channel 15, the last of the run that starts at byte 13.
    general[28] = 0x10;
    general[44] = 0x01;
    general[45] = 0x99, general[46] = 0x99, general[47] = 0x99;  // not part of the page
    BaseParamSet set;
    DecodeParamPage(0x11, general, set);
    EXPECT_EQ(set.m_combo_main_com_mode, 255);
    EXPECT_EQ(set.m_combo_joystick_mode, -1);
    EXPECT_EQ(set.m_check_netcard_switch, 2);
    EXPECT_EQ(set.m_edit_base_aux_com_baud, -1);
    EXPECT_EQ(set.m_edit_rover_aux_com_baud, 115200);
    EXPECT_EQ(set.m_combo_sbus_ch_map[0], 15);
    EXPECT_EQ(set.m_combo_sbus_ch_map[15], 16);
    EXPECT_EQ(set.m_check_sbus_ch_rev[15], 1);

    // The replies 1 to 4 become 0 to 3, which undoes the +1 that encoding adds.
    for (uint8_t received = 1; received <= 4; ++received) {
        general[2] = received;
        DecodeParamPage(0x11, general, set);
        EXPECT_EQ(set.m_combo_joystick_mode, received - 1);
    }
}

// Trim and failsafe values are the only signed fields: 0xFB in the trim run reads as -5, while min
// and max travel stay unsigned, so 0xFF is 255. Failsafe values are 2 bytes long with the low byte
// first, so FF 7F gives 32767.
TEST(BaseParamPages, DecodeSignsTrimAndFailsafe) {
    Payload travel = Filled(0x00);
    travel[0] = 0x97;   // min travel 151: unsigned
    travel[16] = 0xFF;  // max travel 255
    travel[32] = 0xFB;  // trim -5
    travel[47] = 0x80;  // trim -128
    BaseParamSet set;
    DecodeParamPage(0x12, travel, set);
    EXPECT_EQ(set.m_edit_sbus_ch_min_pct[0], 151);
    EXPECT_EQ(set.m_edit_sbus_ch_max_pct[0], 255);
    EXPECT_EQ(set.m_edit_sbus_ch_trim_pct[0], -5);
    EXPECT_EQ(set.m_edit_sbus_ch_trim_pct[15], -128);

    Payload failsafe = Filled(0x00);
    failsafe[15] = 0x01;
    failsafe[16] = 0x6A, failsafe[17] = 0xFF;  // channel 0: -150
    failsafe[46] = 0xFF, failsafe[47] = 0x7F;  // channel 15: 32767
    DecodeParamPage(0x13, failsafe, set);
    EXPECT_EQ(set.m_check_sbus_failsafe_flag[15], 1);
    EXPECT_EQ(set.m_edit_sbus_failsafe_data_pct[0], -150);
    EXPECT_EQ(set.m_edit_sbus_failsafe_data_pct[15], 32767);

    Payload video = Filled(0xEE);  // bytes 9-47 are not part of the page
    video[0] = 0x01;
    // The addresses are little-endian: 0A 01 A8 C0 reads as 0xC0A8010A.
    video[1] = 0x0A, video[2] = 0x01, video[3] = 0xA8, video[4] = 0xC0;
    video[5] = 0x14, video[6] = 0x01, video[7] = 0xA8, video[8] = 0xC0;
    const BaseParamSet before = set;
    DecodeParamPage(0x14, video, set);
    EXPECT_EQ(set.m_combo_radio_type, 1);
    EXPECT_EQ(set.m_self_ip_addr, 0xC0A8010Au);
    EXPECT_EQ(set.m_dest_ip_addr, 0xC0A80114u);
    // Copying the three video-link fields back from the earlier state lets one comparison check
    // that every other field stayed the same.
    BaseParamSet rest = set;
    rest.m_combo_radio_type = before.m_combo_radio_type;
    rest.m_self_ip_addr = before.m_self_ip_addr;
    rest.m_dest_ip_addr = before.m_dest_ip_addr;
    EXPECT_EQ(rest, before) << "the video-link page changed other fields";
}

// With every payload byte set to 0x5A, the upload page numbers, the unknown codes and the status
// pages 0x21 and 0x22 all leave a default set unchanged.
TEST(BaseParamPages, DecodeOfOtherPagesChangesNothing) {
    const Payload payload = Filled(0x5A);
    for (uint8_t page : {0x01, 0x04, 0x10, 0x15, 0x21, 0x22}) {
        BaseParamSet set;
        DecodeParamPage(page, payload, set);
        EXPECT_EQ(set, BaseParamSet{}) << "page " << int(page);
    }
}

// Values inside their ranges travel to the device and back unchanged, page by page.
TEST(BaseParamPages, UploadThenDownloadGivesTheSameSet) {
    const BaseParamSet sent = test_sets::DistinctBaseParamSet();
    BaseParamSet received;
    for (uint8_t page = 1; page <= 4; ++page) {
        // A fresh zeroed payload for each page keeps the previous page's bytes out of the decode.
        Payload payload{};
        EncodeParamPage(page, sent, payload.data());
        // Upload page n is answered as 0x10+n, so page 1 pairs with 0x11 and page 4 with 0x14.
        DecodeParamPage(static_cast<uint8_t>(0x10 + page), payload, received);
    }
    EXPECT_EQ(received, sent);
}

}  // namespace

}  // namespace kivrel::base::core

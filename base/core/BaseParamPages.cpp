/*
 * Maps the parameter set to and from the fixed payload layouts of the four parameter pages.
 * EncodeParamPage fills a request payload from the set for the write pages, and DecodeParamPage
 * fills the set from a reply payload for the read pages. Both switch on the page number and share
 * one offset table per page. Multi-byte fields are little-endian, and bytes outside the chosen
 * page's fields are never touched.
 */
#include "base/core/BaseParamPages.h"

#include "link/FrameBytes.h"

namespace kivrel::base::core {

using link::frame_bytes::GetLe16;
using link::frame_bytes::GetLe32;
using link::frame_bytes::PutLe16;
using link::frame_bytes::PutLe32;

namespace {

// Payload offsets of the four pages; upload page n and download page 0x10 + n share a layout.
namespace general {
// General page layout: five single bytes at 0-4, then two 32-bit baud rates at 5-8 and 9-12, then
// 16 channel-map bytes at 13-28 and 16 reverse flags at 29-44.
constexpr size_t kMainComMode = 0, kOtherComMode = 1, kJoystickMode = 2, kNetcard = 3, kUsbHid = 4;
constexpr size_t kBaseAuxBaud = 5, kRoverAuxBaud = 9, kChannelMap = 13, kChannelRev = 29;
}  // namespace general
namespace travel {
// Three 16-byte columns with one byte per channel: minimum at 0-15, maximum at 16-31, trim at
// 32-47.
constexpr size_t kMin = 0, kMax = 16, kTrim = 32;
}
namespace failsafe {
// Sixteen flag bytes, then 16 two-byte values at 16-47, with channel i at 16 + 2i.
constexpr size_t kFlag = 0, kValue = 16;
}
namespace video {
// One radio-type byte, then two 32-bit addresses at 1-4 and 5-8.
constexpr size_t kRadioType = 0, kSelfIp = 1, kDestIp = 5;
}

// Every field goes out as its low 8, 16 or 32 bits: no range check, no clamping.
uint8_t Low8(int32_t value) { return static_cast<uint8_t>(value); }

}  // namespace

// Any page other than the four write pages, read pages included, falls to default and leaves
// payload exactly as it was.
void EncodeParamPage(uint8_t page, const BaseParamSet& set, uint8_t* payload) {
    switch (page) {
        case BASE_PAGE_WRITE_GENERAL:
            payload[general::kMainComMode] = Low8(set.m_combo_main_com_mode);
            payload[general::kOtherComMode] = Low8(set.m_combo_other_com_mode);
            // The device counts stick modes from 1; "nothing selected" (-1) goes out as 0. Unsigned
            // arithmetic, so a value from a file at the 32-bit limit wraps instead of overflowing.
            payload[general::kJoystickMode] =
                static_cast<uint8_t>(static_cast<uint32_t>(set.m_combo_joystick_mode) + 1u);
            payload[general::kNetcard] = Low8(set.m_check_netcard_switch);
            payload[general::kUsbHid] = Low8(set.m_check_usbhid_switch);
            // A signed baud goes out as its 32-bit pattern and decoding casts it back, so -1
            // travels as 0xFFFFFFFF and returns as -1.
            PutLe32(payload + general::kBaseAuxBaud, static_cast<uint32_t>(set.m_edit_base_aux_com_baud));
            PutLe32(payload + general::kRoverAuxBaud, static_cast<uint32_t>(set.m_edit_rover_aux_com_baud));
            // The 16 matches the size of every channel array in BaseParamSet.
            for (size_t i = 0; i < 16; ++i) {
                payload[general::kChannelMap + i] = Low8(set.m_combo_sbus_ch_map[i]);
                payload[general::kChannelRev + i] = Low8(set.m_check_sbus_ch_rev[i]);
            }
            break;
        case BASE_PAGE_WRITE_TRAVEL:
            for (size_t i = 0; i < 16; ++i) {
                payload[travel::kMin + i] = Low8(set.m_edit_sbus_ch_min_pct[i]);
                payload[travel::kMax + i] = Low8(set.m_edit_sbus_ch_max_pct[i]);
                payload[travel::kTrim + i] = Low8(set.m_edit_sbus_ch_trim_pct[i]);
            }
            break;
        case BASE_PAGE_WRITE_FAILSAFE:
            for (size_t i = 0; i < 16; ++i) {
                payload[failsafe::kFlag + i] = Low8(set.m_check_sbus_failsafe_flag[i]);
                // The failsafe value is cut to 16 bits: -150 becomes 0xFF6A, written as bytes 0x6A
                // then 0xFF.
                PutLe16(payload + failsafe::kValue + 2 * i,
                        static_cast<uint16_t>(set.m_edit_sbus_failsafe_data_pct[i]));
            }
            break;
        case BASE_PAGE_WRITE_VIDEO:
            payload[video::kRadioType] = Low8(set.m_combo_radio_type);
            // The packed address a<<24 | b<<16 | c<<8 | d is written low byte first, so d is the
            // first byte of the field.
            PutLe32(payload + video::kSelfIp, set.m_self_ip_addr);
            PutLe32(payload + video::kDestIp, set.m_dest_ip_addr);
            break;
        default:
            break;
    }
}

void DecodeParamPage(uint8_t page, const std::array<uint8_t, kBasePayloadLength>& payload,
                     BaseParamSet& set) {
    const uint8_t* p = payload.data();
    switch (page) {
        case BASE_PAGE_READ_GENERAL:
            set.m_combo_main_com_mode = p[general::kMainComMode];
            set.m_combo_other_com_mode = p[general::kOtherComMode];
            // Undoes the +1 of encoding: a received 0 gives -1 (nothing selected) and 1 gives item
            // 0.
            set.m_combo_joystick_mode = p[general::kJoystickMode] - 1;
            set.m_check_netcard_switch = p[general::kNetcard];
            set.m_check_usbhid_switch = p[general::kUsbHid];
            set.m_edit_base_aux_com_baud = static_cast<int32_t>(GetLe32(p + general::kBaseAuxBaud));
            set.m_edit_rover_aux_com_baud = static_cast<int32_t>(GetLe32(p + general::kRoverAuxBaud));
            for (size_t i = 0; i < 16; ++i) {
                // Byte fields come back unsigned (0-255), so a value above 255 or below 0 that was
                // sent returns only as its low byte.
                set.m_combo_sbus_ch_map[i] = p[general::kChannelMap + i];
                set.m_check_sbus_ch_rev[i] = p[general::kChannelRev + i];
            }
            break;
        case BASE_PAGE_READ_TRAVEL:
            for (size_t i = 0; i < 16; ++i) {
                set.m_edit_sbus_ch_min_pct[i] = p[travel::kMin + i];
                set.m_edit_sbus_ch_max_pct[i] = p[travel::kMax + i];
                // Only trim is read as signed 8-bit, so 0xF6 gives -10; minimum and maximum stay
                // 0-255.
                set.m_edit_sbus_ch_trim_pct[i] = static_cast<int8_t>(p[travel::kTrim + i]);
            }
            break;
        case BASE_PAGE_READ_FAILSAFE:
            for (size_t i = 0; i < 16; ++i) {
                set.m_check_sbus_failsafe_flag[i] = p[failsafe::kFlag + i];
                // Reading as signed 16-bit restores negative failsafe values, e.g. 0xFF6A back to
                // -150.
                set.m_edit_sbus_failsafe_data_pct[i] =
                    static_cast<int16_t>(GetLe16(p + failsafe::kValue + 2 * i));
            }
            break;
        case BASE_PAGE_READ_VIDEO:
            set.m_combo_radio_type = p[video::kRadioType];
            set.m_self_ip_addr = GetLe32(p + video::kSelfIp);
            set.m_dest_ip_addr = GetLe32(p + video::kDestIp);
            break;
        default:
            break;
    }
}

}  // namespace kivrel::base::core

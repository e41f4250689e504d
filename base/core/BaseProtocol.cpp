/*
 * Builds the request frames of the base controller link, checks and splits its reply frames, and
 * turns reply contents into display texts. A request holds two sync bytes, the command, a 16-bit
 * argument and the page in bytes 0-5, then the page payload from byte 6, and is sealed last. A
 * reply is accepted only with a good CRC and gives its result byte, page echo and payload from
 * byte 4. The other functions map command results, the two status pages, button bits and error
 * bits to texts and colours.
 */
#include "base/core/BaseProtocol.h"

#include <cstring>

#include "base/core/BaseParamPages.h"
#include "base/core/BaseTexts.h"
#include "link/FrameBytes.h"
#include "platform/os/FormatText.h"

namespace kivrel::base::core {

using link::frame_bytes::GetLe16;
using platform::os::FormatText;

namespace {

constexpr size_t kRequestPayloadOffset = 6;
constexpr size_t kReplyPayloadOffset = 4;

// Reply frame byte n is payload byte n - 4; the status tables count in frame bytes.
constexpr size_t P(size_t frameByte) { return frameByte - kReplyPayloadOffset; }

// For example, 12345 gives "12.345" and 50 gives "0.050".
std::string Volts(uint16_t millivolts) {
    // Same digits as "%.3f" of millivolts / 1000 for every 16-bit value, without floating point.
    return platform::os::FormatText("%u.%03u", millivolts / 1000u, millivolts % 1000u);
}

template <size_t N>
void AppendButtonLine(std::string& text, const std::array<base_text::ButtonItem, N>& items,
                      uint16_t buttons) {
    for (const base_text::ButtonItem& item : items) {
        // A set bit shows 'X' and a clear bit 'O'; each item's own format places that character.
        const char state = (buttons >> item.bit) & 1u ? 'X' : 'O';
        text += platform::os::FormatText(item.format, state);
    }
}

}  // namespace

void EncodeBaseRequest(BaseRequestFrame& frame, uint8_t command, uint16_t commandArg, uint8_t page,
                       const BaseParamSet& set) {
    frame[0] = kBaseRequestSync1;
    frame[1] = kBaseRequestSync2;
    frame[2] = command;
    // The command argument is written little-endian into bytes 3-4.
    link::frame_bytes::PutLe16(&frame[3], commandArg);
    frame[5] = page;
    // Other pages leave the payload alone: it keeps the bytes of the last upload pages.
    EncodeParamPage(page, set, &frame[kRequestPayloadOffset]);
    // Called last, once every other byte of the frame holds its final value.
    link::frame_bytes::SealFrame(frame.data(), frame.size());
}

bool DecodeBaseReply(const uint8_t* frame, BaseReply& reply) {
    // A bad CRC returns false before reply is written, so reply keeps what it held before.
    if (!link::frame_bytes::FrameCrcIsGood(frame, kBaseReplyLength)) return false;
    reply.result = frame[2];
    reply.pageEcho = frame[3];
    std::memcpy(reply.payload.data(), frame + kReplyPayloadOffset, kBasePayloadLength);
    return true;
}

// Codes 0x01-0x06 report success or progress in black. The same codes with the high bit set,
// 0x81-0x86, report the matching failure in red. Any other result, 0 included, yields nothing.
std::optional<configurator::core::StatusText> BaseCommandResultText(uint8_t result) {
    using namespace base_text;
    switch (result) {
        case 0x01:
            return configurator::core::StatusText{platform::window::kColorBlack, Tr(kResetParamsDone)};
        case 0x02:
            return configurator::core::StatusText{platform::window::kColorBlack, Tr(kResetVideoDone)};
        case 0x03:
            return configurator::core::StatusText{platform::window::kColorBlack, Tr(kCalibVoltageDone)};
        case 0x04:
            return configurator::core::StatusText{platform::window::kColorBlack, Tr(kStickZeroDone)};
        case 0x05:
            return configurator::core::StatusText{platform::window::kColorBlack, Tr(kTravelCalibRunning)};
        case 0x06:
            return configurator::core::StatusText{platform::window::kColorBlack, Tr(kTravelCalibDone)};
        case 0x81:
            return configurator::core::StatusText{platform::window::kColorRed, Tr(kResetParamsFailed)};
        case 0x82:
            return configurator::core::StatusText{platform::window::kColorRed, Tr(kResetVideoFailed)};
        case 0x83:
            return configurator::core::StatusText{platform::window::kColorRed, Tr(kCalibVoltageFailed)};
        case 0x84:
            return configurator::core::StatusText{platform::window::kColorRed, Tr(kStickZeroFailed)};
        case 0x85:
            return configurator::core::StatusText{platform::window::kColorRed, Tr(kTravelCalibStartFailed)};
        case 0x86:
            return configurator::core::StatusText{platform::window::kColorRed, Tr(kTravelCalibFailed)};
        default:
            return std::nullopt;
    }
}

BaseStatusPage1 DecodeStatusPage1(const std::array<uint8_t, kBasePayloadLength>& payload) {
    const uint8_t* p = payload.data();
    BaseStatusPage1 page;
    // P turns the table's frame offsets into payload offsets: the hardware versions at frame bytes
    // 4 and 7 are payload bytes 0 and 3.
    page.hardwareVersion = platform::os::FormatText("[%d][%d]", p[P(4)], p[P(7)]);
    // Each firmware byte splits into tens and units, so 23 shows as "2.3".
    page.firmwareVersion =
        platform::os::FormatText("[%d.%d][%d.%d]", p[P(5)] / 10, p[P(5)] % 10, p[P(8)] / 10, p[P(8)] % 10);
    page.errMaster = p[P(6)];
    page.errSlave = p[P(9)];
    page.errorCode = platform::os::FormatText("[0x%02X][0x%02X]", page.errMaster, page.errSlave);
    // Red as soon as either side reports any error bit.
    page.errorColor = (page.errMaster != 0 || page.errSlave != 0) ? platform::window::kColorRed
                                                                  : platform::window::kColorBlack;
    page.chargeVoltage = Volts(GetLe16(p + P(10)));
    page.batteryVoltage = Volts(GetLe16(p + P(12)));
    page.linkQuality = platform::os::FormatText("%d", p[P(14)]);
    // The button word sits at frame bytes 15-16, which are payload bytes 11-12.
    page.buttons = GetLe16(p + P(15));
    return page;
}

std::array<std::string, 18> DecodeStatusPage2(const std::array<uint8_t, kBasePayloadLength>& payload) {
    std::array<std::string, 18> texts;
    // Twelve signed 16-bit stick values (raw, then calibrated), then six signed 8-bit channels.
    for (size_t i = 0; i < 12; ++i) {
        // The stick values take payload bytes 0-23, two bytes each, so 0xFFFF shows as -1.
        texts[i] = platform::os::FormatText("%d", static_cast<int16_t>(GetLe16(&payload[2 * i])));
    }
    for (size_t i = 0; i < 6; ++i) {
        // The channels take bytes 24-29, one signed byte each, so 0x80 shows as -128.
        texts[12 + i] = platform::os::FormatText("%d", static_cast<int8_t>(payload[24 + i]));
    }
    return texts;
}

// Three lines joined by CRLF, with no line break after the last.
std::string ButtonStateText(uint16_t buttons) {
    std::string text;
    AppendButtonLine(text, base_text::kButtonLine1, buttons);
    text += "\r\n";
    AppendButtonLine(text, base_text::kButtonLine2, buttons);
    text += "\r\n";
    AppendButtonLine(text, base_text::kButtonLine3, buttons);
    return text;
}

std::string BaseErrorText(uint8_t errMaster, uint8_t errSlave) {
    // Only when both codes are zero is the no-error text returned; otherwise the text lists the
    // set bits.
    if (errMaster == 0 && errSlave == 0) return Tr(base_text::kNoHardwareError);
    std::string text;
    // Bit n selects line n of its table, and only bits below the table's size are looked at.
    // Master lines come before slave lines, and each line ends in CRLF.
    for (size_t bit = 0; bit < base_text::kMasterErrorLines.size(); ++bit) {
        if (errMaster & (1u << bit)) text.append(Tr(base_text::kMasterErrorLines[bit])).append("\r\n");
    }
    for (size_t bit = 0; bit < base_text::kSlaveErrorLines.size(); ++bit) {
        if (errSlave & (1u << bit)) text.append(Tr(base_text::kSlaveErrorLines[bit])).append("\r\n");
    }
    return text;
}

}  // namespace kivrel::base::core

/*
 * Builds request frames and reads reply frames of the rover's 15-byte serial protocol. Requests
 * get sync bytes, command, page and, for the write page only, the parameter payload, and are then
 * sealed. Replies are checked first and then split into result, page echo and a 9-byte payload.
 * The payload is turned into parameters or a status, and the status error bits into tooltip lines.
 */
#include "rover/core/RoverProtocol.h"

#include <cstring>

#include "link/FrameBytes.h"
#include "platform/os/FormatText.h"
#include "rover/core/RoverTexts.h"

namespace kivrel::rover::core {

using platform::os::FormatText;

namespace {

// Frame bytes 4-12 carry the page: radio type, module IP, target IP (payload offsets 0, 1, 5).
constexpr size_t kPayloadOffset = 4;
// Payload layout: radio type in byte 0, module IP in bytes 1-4 and target IP in bytes 5-8, each
// address little-endian.
constexpr size_t kRadioType = 0;
constexpr size_t kSelfIp = 1;
constexpr size_t kDestIp = 5;

}  // namespace

void EncodeRoverRequest(RoverRequestFrame& frame, uint8_t command, uint8_t page, const RoverParams& params) {
    frame[0] = kRoverRequestSync1;
    frame[1] = kRoverRequestSync2;
    frame[2] = command;
    frame[3] = page;
    // Other pages leave bytes 4-12 alone: they keep the last uploaded set.
    if (page == ROVER_PAGE_WRITE_PARAMS) {
        uint8_t* payload = &frame[kPayloadOffset];
        // Only the low byte is sent, so -1 for no selection goes out as 0xFF.
        payload[kRadioType] = static_cast<uint8_t>(params.m_combo_radio_type);
        link::frame_bytes::PutLe32(payload + kSelfIp, params.m_self_ip_addr);
        link::frame_bytes::PutLe32(payload + kDestIp, params.m_dest_ip_addr);
    }
    // Sealed only after every byte is set, so the seal sees the final command, page and payload.
    link::frame_bytes::SealFrame(frame.data(), frame.size());
}

bool DecodeRoverReply(const uint8_t* frame, RoverReply& reply) {
    // The whole frame is checked before any field is read, and a failing frame leaves reply
    // untouched.
    if (!link::frame_bytes::FrameCrcIsGood(frame, kRoverFrameLength)) return false;
    reply.result = frame[2];
    reply.pageEcho = frame[3];
    std::memcpy(reply.payload.data(), frame + kPayloadOffset, reply.payload.size());
    return true;
}

std::optional<configurator::core::StatusText> RoverCommandResultText(uint8_t result) {
    using namespace rover_text;
    switch (result) {
        // Bit 7 (ROVER_CMD_FAILED) marks failure: 0x81 and 0x82 are the failed forms of commands
        // 0x01 and 0x02. Any other byte, ROVER_CMD_NONE included, gives no status text.
        case 0x01:
            return configurator::core::StatusText{platform::window::kColorBlack, Tr(kResetParamsDone)};
        case 0x02:
            return configurator::core::StatusText{platform::window::kColorBlack, Tr(kResetVideoDone)};
        case 0x81:
            return configurator::core::StatusText{platform::window::kColorRed, Tr(kResetParamsFailed)};
        case 0x82:
            return configurator::core::StatusText{platform::window::kColorRed, Tr(kResetVideoFailed)};
        default:
            return std::nullopt;
    }
}

RoverParams DecodeRoverParams(const std::array<uint8_t, 9>& payload) {
    RoverParams params;
    params.m_combo_radio_type = payload[kRadioType];  // unsigned byte widened: 0xFF reads as 255
    params.m_self_ip_addr = link::frame_bytes::GetLe32(&payload[kSelfIp]);
    params.m_dest_ip_addr = link::frame_bytes::GetLe32(&payload[kDestIp]);
    return params;
}

RoverStatus DecodeRoverStatus(const std::array<uint8_t, 9>& payload) {
    RoverStatus status;
    status.hardwareVersion = platform::os::FormatText("[%d]", payload[0]);
    // The firmware byte holds tenths: 23 shows as "[2.3]".
    status.firmwareVersion = platform::os::FormatText("[%d.%d]", payload[1] / 10, payload[1] % 10);
    status.errCode = payload[2];
    status.errorCode = platform::os::FormatText("[0x%02X]", status.errCode);
    // Any error bit set turns the error-code text red.
    status.errorColor = status.errCode != 0 ? platform::window::kColorRed : platform::window::kColorBlack;
    return status;
}

std::string RoverErrorText(uint8_t errCode) {
    if (errCode == 0) return Tr(rover_text::kNoHardwareError);
    std::string text;
    for (size_t bit = 0; bit < rover_text::kErrorLines.size(); ++bit) {
        // Bit n selects kErrorLines[n]: errCode 0x05 gives the crystal and video-link lines. Bits
        // 4-7 add nothing, so 0x10 yields an empty string.
        if (errCode & (1u << bit)) text.append(Tr(rover_text::kErrorLines[bit])).append("\r\n");
    }
    return text;
}

}  // namespace kivrel::rover::core

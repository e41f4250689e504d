#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "configurator/core/StatusText.h"
#include "platform/window/ColorRef.h"
#include "rover/core/RoverParams.h"

namespace kivrel::rover::core {

// Frames, codes and display formats of the rover's serial protocol.

constexpr uint8_t kRoverRequestSync1 = 0xA6;
constexpr uint8_t kRoverRequestSync2 = 0xB1;
constexpr uint8_t kRoverReplySync1 = 0xF3;
constexpr uint8_t kRoverReplySync2 = 0xC7;
constexpr size_t kRoverFrameLength = 15;

using RoverRequestFrame = std::array<uint8_t, kRoverFrameLength>;
using RoverReplyFrame = std::array<uint8_t, kRoverFrameLength>;

constexpr uint8_t ROVER_CMD_NONE = 0x00;
constexpr uint8_t ROVER_CMD_RESET_PARAMS = 0x01;
constexpr uint8_t ROVER_CMD_RESET_VIDEO = 0x02;
constexpr uint8_t ROVER_CMD_FAILED = 0x80;

constexpr uint8_t ROVER_PAGE_WRITE_PARAMS = 0x01;
constexpr uint8_t ROVER_PAGE_READ_PARAMS = 0x11;
constexpr uint8_t ROVER_PAGE_STATUS = 0x21;

constexpr uint8_t ROVER_ERR_CRYSTAL = 0x01;
constexpr uint8_t ROVER_ERR_STORAGE = 0x02;
constexpr uint8_t ROVER_ERR_VIDEO_LINK = 0x04;
constexpr uint8_t ROVER_ERR_MAGNETOMETER = 0x08;

/// Sender thread. Fills the one request buffer (never cleared: bytes 4-12 keep the last page-0x01
/// values) and seals it.
void EncodeRoverRequest(RoverRequestFrame& frame, uint8_t command, uint8_t page, const RoverParams& params);

struct RoverReply {
    uint8_t result = 0;
    uint8_t pageEcho = 0;
    std::array<uint8_t, 9> payload{};  // frame bytes 4-12
};

/// Any thread. False when the CRC over the 15 bytes is not 0.
bool DecodeRoverReply(const uint8_t* frame, RoverReply& reply);

std::optional<configurator::core::StatusText> RoverCommandResultText(uint8_t result);

/// The parameter page of a reply (page 0x11).
RoverParams DecodeRoverParams(const std::array<uint8_t, 9>& payload);

struct RoverStatus {
    std::string hardwareVersion;  // rover_id::kHardwareVersion (1164) "[%d]"
    std::string firmwareVersion;  // rover_id::kFirmwareVersion (1163) "[%d.%d]"
    uint8_t errCode = 0;
    std::string errorCode;  // rover_id::kErrorCode (1264) "[0x%02X]"
    platform::window::ColorRef errorColor = platform::window::kColorBlack;
};
RoverStatus DecodeRoverStatus(const std::array<uint8_t, 9>& payload);

/// The tooltip of the error-code box: "无硬件错误" for 0, else the lines of bits 0-3.
std::string RoverErrorText(uint8_t errCode);

}  // namespace kivrel::rover::core

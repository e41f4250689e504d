#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "base/core/BaseParamSet.h"
#include "configurator/core/StatusText.h"
#include "platform/window/ColorRef.h"

namespace kivrel::base::core {

// Frames, codes and display formats of the remote controller's serial protocol.

constexpr uint8_t kBaseRequestSync1 = 0x7E;
constexpr uint8_t kBaseRequestSync2 = 0xC5;
constexpr uint8_t kBaseReplySync1 = 0x5A;
constexpr uint8_t kBaseReplySync2 = 0xEC;
constexpr size_t kBaseRequestLength = 56;
constexpr size_t kBaseReplyLength = 54;
constexpr size_t kBasePayloadLength = 48;

using BaseRequestFrame = std::array<uint8_t, kBaseRequestLength>;
using BaseReplyFrame = std::array<uint8_t, kBaseReplyLength>;

constexpr uint8_t BASE_CMD_NONE = 0;
constexpr uint8_t BASE_CMD_RESET_PARAMS = 1;
constexpr uint8_t BASE_CMD_RESET_VIDEO = 2;
constexpr uint8_t BASE_CMD_CALIB_VOLTAGE = 3;
constexpr uint8_t BASE_CMD_STICK_ZERO = 4;
constexpr uint8_t BASE_CMD_TRAVEL_START = 5;
constexpr uint8_t BASE_CMD_TRAVEL_STOP = 6;
constexpr uint8_t BASE_CMD_FAILED = 0x80;

// Pages: high nibble 0 write parameters, 1 read parameters, 2 read status.
constexpr uint8_t BASE_PAGE_WRITE_GENERAL = 0x01;
constexpr uint8_t BASE_PAGE_WRITE_TRAVEL = 0x02;
constexpr uint8_t BASE_PAGE_WRITE_FAILSAFE = 0x03;
constexpr uint8_t BASE_PAGE_WRITE_VIDEO = 0x04;
constexpr uint8_t BASE_PAGE_READ_GENERAL = 0x11;
constexpr uint8_t BASE_PAGE_READ_TRAVEL = 0x12;
constexpr uint8_t BASE_PAGE_READ_FAILSAFE = 0x13;
constexpr uint8_t BASE_PAGE_READ_VIDEO = 0x14;
constexpr uint8_t BASE_PAGE_STATUS1 = 0x21;
constexpr uint8_t BASE_PAGE_STATUS2 = 0x22;

/// Sender thread. Fills the program's one request buffer, which is never cleared: payload bytes
/// that the page does not write keep what an earlier request put there. Pages 1-4 take their
/// payload from set. Seals the frame with the CRC.
void EncodeBaseRequest(BaseRequestFrame& frame, uint8_t command, uint16_t commandArg, uint8_t page,
                       const BaseParamSet& set);

struct BaseReply {
    uint8_t result = 0;
    uint8_t pageEcho = 0;
    std::array<uint8_t, kBasePayloadLength> payload{};
};

/// Any thread. False when the CRC over the 54 bytes is not 0.
bool DecodeBaseReply(const uint8_t* frame, BaseReply& reply);

/// The status-line text of a command result, or nothing for a byte that carries no result.
std::optional<configurator::core::StatusText> BaseCommandResultText(uint8_t result);

/// Status page 1 decoded into the texts of its controls.
struct BaseStatusPage1 {
    std::string hardwareVersion;  // base_id::kHardwareVersion (1164) "[%d][%d]"
    std::string firmwareVersion;  // base_id::kFirmwareVersion (1163) "[%d.%d][%d.%d]"
    uint8_t errMaster = 0;
    uint8_t errSlave = 0;
    std::string errorCode;  // base_id::kErrorCode (1270) "[0x%02X][0x%02X]"
    platform::window::ColorRef errorColor = platform::window::kColorBlack;
    std::string chargeVoltage;   // base_id::kChargeVoltage (1166) "%.3f" volts
    std::string batteryVoltage;  // base_id::kBatteryVoltage (1165) "%.3f" volts
    std::string linkQuality;     // base_id::kLinkQuality (1183) "%d"
    uint16_t buttons = 0;
};
BaseStatusPage1 DecodeStatusPage1(const std::array<uint8_t, kBasePayloadLength>& payload);

/// The 18 "%d" texts of status page 2, in the order of base_id::kStatusPage2.
std::array<std::string, 18> DecodeStatusPage2(const std::array<uint8_t, kBasePayloadLength>& payload);

/// The three-line button text of box base_id::kButtonStates (1289) ("X" set, "O" clear).
std::string ButtonStateText(uint16_t buttons);

/// The tooltip of the error-code box: "无硬件错误" when both bytes are 0, else the fault lines.
std::string BaseErrorText(uint8_t errMaster, uint8_t errSlave);

}  // namespace kivrel::base::core

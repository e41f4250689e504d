#pragma once
#include <array>

namespace kivrel::rover::core {

// Control ids of the rover configurator's window.
namespace rover_id {

constexpr int kConnect = 1002;
constexpr int kResetVideo = 1011;
constexpr int kResetParams = 1012;
constexpr int kOpenParamFile = 1013;
constexpr int kSaveParamFile = 1014;
constexpr int kOpenFirmware = 1031;
constexpr int kStartUpgrade = 1032;
constexpr int kFirmwareVersion = 1163;
constexpr int kHardwareVersion = 1164;
constexpr int kStatusLine = 1173;
constexpr int kProgress = 1263;
constexpr int kErrorCode = 1264;
constexpr int kRadioType = 1265;
constexpr int kSelfIp = 1266;
constexpr int kDestIp = 1267;
constexpr int kPortList = 1268;

// The parameter group of EnableCommandCtrls, in its order.
constexpr std::array<int, 5> kCommandCtrls = {kResetParams, kResetVideo, kRadioType, kSelfIp, kDestIp};

}  // namespace rover_id

}  // namespace kivrel::rover::core

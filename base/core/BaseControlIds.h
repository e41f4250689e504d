/*
 * Gives the controls of the base configurator window fixed numeric ids, kept in one place. Single
 * controls get a named constant each. The sixteen-row channel grid is reached by row index,
 * through arrays or small functions. Row functions and arrays take r from 0 to 15 and do no range
 * check. The status-page and command lists are arrays ordered the way their users walk them.
 */
#pragma once
#include <array>

namespace kivrel::base::core {

// Control ids of the base configurator's window, named once so that engine, window and tests
// speak of the same controls.
namespace base_id {

constexpr int kConnect = 1002;
constexpr int kGamepadView = 1003;
constexpr int kStickZero = 1004;
constexpr int kTravelStart = 1005;
constexpr int kTravelStop = 1006;
constexpr int kCalibVoltage = 1007;
constexpr int kMainComMode = 1010;
constexpr int kResetVideo = 1011;
constexpr int kJoystickMode = 1012;
constexpr int kResetParams = 1029;
constexpr int kOtherComMode = 1030;
constexpr int kOpenFirmware = 1031;
constexpr int kStartUpgrade = 1032;
constexpr int kOpenParamFile = 1033;
constexpr int kSaveParamFile = 1034;
constexpr int kRadioType = 1035;
constexpr int kFirmwareVersion = 1163;
constexpr int kHardwareVersion = 1164;
constexpr int kBatteryVoltage = 1165;
constexpr int kChargeVoltage = 1166;
constexpr int kGamepadData = 1172;
constexpr int kStatusLine = 1173;
constexpr int kVoltCalibEdit = 1181;
constexpr int kBaseAuxBaud = 1182;
constexpr int kLinkQuality = 1183;
constexpr int kProgress = 1263;
constexpr int kNetcardSwitch = 1268;
constexpr int kUsbHidSwitch = 1269;
constexpr int kErrorCode = 1270;
constexpr int kRoverAuxBaud = 1275;
constexpr int kSelfIp = 1276;
constexpr int kDestIp = 1282;
constexpr int kButtonStates = 1289;

// Status page 2 values in the order of the page: raw LX..DY, calibrated LX..DY, six channels.
constexpr std::array<int, 18> kStatusPage2 = {1175, 1176, 1177, 1178, 1179, 1180, 1167, 1168, 1169,
                                              1170, 1171, 1174, 1185, 1186, 1189, 1299, 1300, 1301};

// The channel grid, row r = 0..15.
constexpr int SourceCombo(int r) { return 1013 + r; }
// Row r's reverse check is kReverseCheck[r]. The ids have no even step between rows, so they are
// listed: row 0 is 1191 and row 1 is 1193.
constexpr std::array<int, 16> kReverseCheck = {1191, 1193, 1198, 1199, 1200, 1205, 1206, 1207,
                                               1212, 1213, 1214, 1219, 1220, 1221, 1226, 1227};
// Row 0's failsafe check is 1192, beside its reverse check. Rows 1 to 15 take ids from 1228
// upward, placed between the travel edits.
constexpr std::array<int, 16> kFailsafeCheck = {1192, 1228, 1233, 1234, 1235, 1240, 1241, 1242,
                                                1247, 1248, 1249, 1254, 1255, 1256, 1261, 1262};
// Row 0 has ids of its own. Each row r from 1 starts a block of seven at 1194 + 7(r − 1), so row 2
// gives 1201. The max, trim and failsafe edits below take the next three ids of the same block.
constexpr int MinTravelEdit(int r) { return r == 0 ? 1184 : 1194 + 7 * (r - 1); }
constexpr int MaxTravelEdit(int r) { return r == 0 ? 1187 : 1195 + 7 * (r - 1); }
constexpr int TrimEdit(int r) { return r == 0 ? 1188 : 1196 + 7 * (r - 1); }
constexpr int FailsafeEdit(int r) { return r == 0 ? 1190 : 1197 + 7 * (r - 1); }

// The fifteen controls of EnableCommandCtrls, in their order.
constexpr std::array<int, 15> kCommandCtrls = {kResetParams,  kResetVideo,    kCalibVoltage, kStickZero,
                                               kTravelStart,  kTravelStop,    kJoystickMode, kMainComMode,
                                               kOtherComMode, kNetcardSwitch, kUsbHidSwitch, kVoltCalibEdit,
                                               kRadioType,    kSelfIp,        kDestIp};

}  // namespace base_id

}  // namespace kivrel::base::core

#pragma once
#include <array>

#include "link/LinkTexts.h"
#include "platform/locale/UiText.h"

namespace kivrel::base::core {

// Every fixed text that KivrelBaseMainPC shows, in one place (UTF-8), by its Chinese original;
// Tr gives it in the language of the windows (po/ holds the translations). The serial port's error
// box lives in link/LinkTexts.h, shared with the rover program.
namespace base_text {

using platform::locale::UiText;

inline constexpr char kWindowTitle[] = "KivrelBaseMainPC";

// Connect button base_id::kConnect (1002): its caption is the connection state.
inline constexpr auto kConnect = UiText("连接设备");
inline constexpr auto kDisconnect = UiText("断开设备");
inline constexpr auto kPortOpened = UiText("串口打开成功。请确认遥控器已开启。");
inline constexpr auto kPortOpenFailed = UiText("串口打开失败!请确认已连接USB。");

// Questions of the two reset buttons (Yes/No, warning icon, No by default).
inline constexpr auto kAskResetParams = UiText("确定要重置参数吗？");
inline constexpr auto kAskResetParamsTitle = UiText("重置参数");
inline constexpr auto kAskResetVideo = UiText("确定要重置图传吗？");
inline constexpr auto kAskResetVideoTitle = UiText("重置图传");

// Progress texts of the command buttons.
inline constexpr auto kResettingParams = UiText("正在重置参数...");
inline constexpr auto kResettingVideo = UiText("正在重置图传...");
inline constexpr auto kCalibratingVoltage = UiText("正在进行电压校准...");
inline constexpr auto kCalibratingStickZero = UiText("正在进行摇杆零点校准...");
inline constexpr auto kStartingTravelCalib = UiText("正在启动摇杆行程校准...");
inline constexpr auto kStoppingTravelCalib = UiText("正在停止摇杆行程校准...");

// Command results (reply byte 2): success in black, failure (bit 7) in red.
inline constexpr auto kResetParamsDone = UiText("参数重置成功");
inline constexpr auto kResetVideoDone = UiText("图传重置成功");
inline constexpr auto kCalibVoltageDone = UiText("电压校准成功");
inline constexpr auto kStickZeroDone = UiText("摇杆零点校准成功");
inline constexpr auto kTravelCalibRunning = UiText("正在进行摇杆行程校准...");
inline constexpr auto kTravelCalibDone = UiText("摇杆行程校准成功");
inline constexpr auto kResetParamsFailed = UiText("参数重置失败");
inline constexpr auto kResetVideoFailed = UiText("图传重置失败");
inline constexpr auto kCalibVoltageFailed = UiText("电压校准失败");
inline constexpr auto kStickZeroFailed = UiText("摇杆零点校准失败");
inline constexpr auto kTravelCalibStartFailed = UiText("摇杆行程校准启动失败");
inline constexpr auto kTravelCalibFailed = UiText("摇杆行程校准失败");

// Parameter transfer.
inline constexpr auto kDownloadingParams = UiText("正在下载参数...");
inline constexpr auto kParamsDownloaded = UiText("参数下载成功");
inline constexpr auto kUploadingParams = UiText("正在上传参数...");
inline constexpr auto kParamsUploaded = UiText("参数上传成功");

// Validation of the window's integer edits; %1 and %2 are the bounds.
inline constexpr auto kEnterInteger = UiText("Enter an integer.");
inline constexpr auto kEnterIntegerBetween = UiText("Enter an integer between %1 and %2.");

// Parameter files "*.kvlm". A filter is pairs of a description and its patterns, each followed by
// '|'; a translation changes the descriptions only.
inline constexpr auto kParamFileOpened = UiText("参数文件打开成功");
inline constexpr auto kParamFileSaveFailed = UiText("参数文件保存失败!");
// A file that cannot be read leaves the set as it was instead of loading zeros as if it had worked.
inline constexpr auto kParamFileOpenFailed = UiText("参数文件打开失败!");
inline constexpr auto kParamFileFilter = UiText("kvlm file(*.kvlm)|*.kvlm|");
inline constexpr char kParamFileDefaultExt[] = "*.kvlm";

// Tooltip of the error-code box: one line per set hardware error bit, each ended by CR LF.
inline constexpr auto kNoHardwareError = UiText("无硬件错误");
inline constexpr std::array<UiText, 5> kMasterErrorLines = {
    UiText("主机晶振错误[LED1]"), UiText("主机存储错误[LED2]"), UiText("主机摇杆错误[LED3]"),
    UiText("主从通信错误[LED4]"), UiText("主机图传错误[LED5]")};
inline constexpr std::array<UiText, 2> kSlaveErrorLines = {UiText("从机晶振错误[LED1]"),
                                                           UiText("从机摇杆错误[LED2]")};

// The button box base_id::kButtonStates (1289): three lines of items, each a format for 'X' (set) or 'O'
// (clear) of its bit. The trailing spaces line the columns up.
struct ButtonItem {
    int bit;
    const char* format;
};
inline constexpr std::array<ButtonItem, 4> kButtonLine1 = {
    {{0, "PWR:%c      "}, {6, "P:%c      "}, {7, "H:%c         "}, {8, "L:%c"}}};
inline constexpr std::array<ButtonItem, 5> kButtonLine2 = {
    {{2, "LSL:%c    "}, {3, "LSR:%c     "}, {1, "LB:%c    "}, {4, "X1(PO):%c    "}, {12, "Y1(ZI):%c"}}};
inline constexpr std::array<ButtonItem, 5> kButtonLine3 = {
    {{10, "RSL:%c    "}, {11, "RSR:%c     "}, {9, "RB:%c    "}, {5, "X2(VI):%c    "}, {13, "Y2(ZO):%c"}}};

// Gamepad viewer, button base_id::kGamepadView (1003) and label base_id::kGamepadData (1172).
inline constexpr auto kViewGamepad = UiText("查看游戏手柄数据");
inline constexpr auto kStopViewGamepad = UiText("取消查看游戏手柄数据");
inline constexpr auto kNoGamepadData = UiText("未收到USB游戏手柄数据! 请确认USB游戏手柄已使能!");
inline constexpr auto kGamepadOpened = UiText("游戏手柄设备打开成功");
inline constexpr auto kGamepadOpenFailed = UiText("游戏手柄设备打开失败!请确认遥控器已开启并已连接USB。");

// Firmware upgrade: status texts are the target's name followed by a suffix.
inline constexpr auto kStartUpgrade = UiText("开始升级");
inline constexpr auto kStopUpgrade = UiText("停止升级");
inline constexpr auto kUpgradeTargetMaster = UiText("遥控器主控");
inline constexpr auto kUpgradeTargetSlave = UiText("遥控器从机");
inline constexpr auto kFirmwareOpenedSuffix = UiText(": 固件已打开");
inline constexpr auto kEnteringUpgradeSuffix = UiText(": 正在进入升级模式...");
inline constexpr auto kUpgradePortFailedSuffix = UiText(": 串口打开失败!");
inline constexpr auto kUpgradingSuffix = UiText(": 正在升级...");
inline constexpr auto kUpgradeDoneSuffix = UiText(": 升级成功!");
inline constexpr auto kWrongDeviceSuffix = UiText(": 设备类型错误!");
inline constexpr auto kUpgradeStepFailedSuffix = UiText(": 升级步骤错误!");
inline constexpr auto kFirmwareFileFilter = UiText("Firmware File(*.bgsf;*.bmcf)|*.bgsf;*.bmcf||");
inline constexpr char kFirmwareFileDefaultExt[] = "*.*";

}  // namespace base_text

}  // namespace kivrel::base::core

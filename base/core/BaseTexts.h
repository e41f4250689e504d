#pragma once
#include <array>

#include "link/LinkTexts.h"

namespace kivrel::base::core {

// Every fixed text that KivrelBaseMainPC shows, in one place (UTF-8). The serial port's error
// box lives in link/LinkTexts.h, shared with the rover program.
namespace base_text {

inline constexpr char kWindowTitle[] = "KivrelBaseMainPC";

// Connect button base_id::kConnect (1002): its caption is the connection state.
inline constexpr char kConnect[] = "连接设备";
inline constexpr char kDisconnect[] = "断开设备";
inline constexpr char kPortOpened[] = "串口打开成功。请确认遥控器已开启。";
inline constexpr char kPortOpenFailed[] = "串口打开失败!请确认已连接USB。";

// Questions of the two reset buttons (Yes/No, warning icon, No by default).
inline constexpr char kAskResetParams[] = "确定要重置参数吗？";
inline constexpr char kAskResetParamsTitle[] = "重置参数";
inline constexpr char kAskResetVideo[] = "确定要重置图传吗？";
inline constexpr char kAskResetVideoTitle[] = "重置图传";

// Progress texts of the command buttons.
inline constexpr char kResettingParams[] = "正在重置参数...";
inline constexpr char kResettingVideo[] = "正在重置图传...";
inline constexpr char kCalibratingVoltage[] = "正在进行电压校准...";
inline constexpr char kCalibratingStickZero[] = "正在进行摇杆零点校准...";
inline constexpr char kStartingTravelCalib[] = "正在启动摇杆行程校准...";
inline constexpr char kStoppingTravelCalib[] = "正在停止摇杆行程校准...";

// Command results (reply byte 2): success in black, failure (bit 7) in red.
inline constexpr char kResetParamsDone[] = "参数重置成功";
inline constexpr char kResetVideoDone[] = "图传重置成功";
inline constexpr char kCalibVoltageDone[] = "电压校准成功";
inline constexpr char kStickZeroDone[] = "摇杆零点校准成功";
inline constexpr char kTravelCalibRunning[] = "正在进行摇杆行程校准...";
inline constexpr char kTravelCalibDone[] = "摇杆行程校准成功";
inline constexpr char kResetParamsFailed[] = "参数重置失败";
inline constexpr char kResetVideoFailed[] = "图传重置失败";
inline constexpr char kCalibVoltageFailed[] = "电压校准失败";
inline constexpr char kStickZeroFailed[] = "摇杆零点校准失败";
inline constexpr char kTravelCalibStartFailed[] = "摇杆行程校准启动失败";
inline constexpr char kTravelCalibFailed[] = "摇杆行程校准失败";

// Parameter transfer.
inline constexpr char kDownloadingParams[] = "正在下载参数...";
inline constexpr char kParamsDownloaded[] = "参数下载成功";
inline constexpr char kUploadingParams[] = "正在上传参数...";
inline constexpr char kParamsUploaded[] = "参数上传成功";

// Validation of the window's integer edits; %1 and %2 are the bounds.
inline constexpr char kEnterInteger[] = "Enter an integer.";
inline constexpr char kEnterIntegerBetween[] = "Enter an integer between %1 and %2.";

// Parameter files "*.kvlm".
inline constexpr char kParamFileOpened[] = "参数文件打开成功";
inline constexpr char kParamFileSaveFailed[] = "参数文件保存失败!";
// A file that cannot be read leaves the set as it was instead of loading zeros as if it had worked.
inline constexpr char kParamFileOpenFailed[] = "参数文件打开失败!";
inline constexpr char kParamFileFilter[] = "kvlm file(*.kvlm)|*.kvlm|";
inline constexpr char kParamFileDefaultExt[] = "*.kvlm";

// Tooltip of the error-code box: one line per set hardware error bit.
inline constexpr char kNoHardwareError[] = "无硬件错误";
inline constexpr std::array<const char*, 5> kMasterErrorLines = {
    "主机晶振错误[LED1]\r\n", "主机存储错误[LED2]\r\n", "主机摇杆错误[LED3]\r\n", "主从通信错误[LED4]\r\n",
    "主机图传错误[LED5]\r\n"};
inline constexpr std::array<const char*, 2> kSlaveErrorLines = {"从机晶振错误[LED1]\r\n",
                                                                "从机摇杆错误[LED2]\r\n"};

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
inline constexpr char kViewGamepad[] = "查看游戏手柄数据";
inline constexpr char kStopViewGamepad[] = "取消查看游戏手柄数据";
inline constexpr char kNoGamepadData[] = "未收到USB游戏手柄数据! 请确认USB游戏手柄已使能!";
inline constexpr char kGamepadOpened[] = "游戏手柄设备打开成功";
inline constexpr char kGamepadOpenFailed[] = "游戏手柄设备打开失败!请确认遥控器已开启并已连接USB。";

// Firmware upgrade: status texts are the target's name followed by a suffix.
inline constexpr char kStartUpgrade[] = "开始升级";
inline constexpr char kStopUpgrade[] = "停止升级";
inline constexpr char kUpgradeTargetMaster[] = "遥控器主控";
inline constexpr char kUpgradeTargetSlave[] = "遥控器从机";
inline constexpr char kFirmwareOpenedSuffix[] = ": 固件已打开";
inline constexpr char kEnteringUpgradeSuffix[] = ": 正在进入升级模式...";
inline constexpr char kUpgradePortFailedSuffix[] = ": 串口打开失败!";
inline constexpr char kUpgradingSuffix[] = ": 正在升级...";
inline constexpr char kUpgradeDoneSuffix[] = ": 升级成功!";
inline constexpr char kWrongDeviceSuffix[] = ": 设备类型错误!";
inline constexpr char kUpgradeStepFailedSuffix[] = ": 升级步骤错误!";
inline constexpr char kFirmwareFileFilter[] = "Firmware File(*.bgsf;*.bmcf)|*.bgsf;*.bmcf||";
inline constexpr char kFirmwareFileDefaultExt[] = "*.*";

}  // namespace base_text

}  // namespace kivrel::base::core

#pragma once
#include <array>

#include "link/LinkTexts.h"

namespace kivrel::rover::core {

// Every fixed text that KivrelRoverPC shows, in one place (UTF-8). The serial port's error box
// lives in link/LinkTexts.h, shared with the base program.
namespace rover_text {

inline constexpr char kWindowTitle[] = "KivrelRoverPC";

// Connect button rover_id::kConnect (1002): its caption is the connection state.
inline constexpr char kConnect[] = "连接设备";
inline constexpr char kDisconnect[] = "断开设备";
inline constexpr char kConnecting[] = "正在连接设备.....";
// Also the upgrade library's report that it could not open the port.
inline constexpr char kPortOpenFailed[] = "串口打开失败!";

// Questions of the two reset buttons (Yes/No, warning icon, No by default).
inline constexpr char kAskResetParams[] = "确定要重置参数吗？";
inline constexpr char kAskResetParamsTitle[] = "重置参数";
inline constexpr char kAskResetVideo[] = "确定要重置图传吗？";
inline constexpr char kAskResetVideoTitle[] = "重置图传";
inline constexpr char kResettingParams[] = "正在重置参数...";
inline constexpr char kResettingVideo[] = "正在重置图传...";

// Command results (reply byte 2): success in black, failure (bit 7) in red.
inline constexpr char kResetParamsDone[] = "参数重置成功";
inline constexpr char kResetVideoDone[] = "图传重置成功";
inline constexpr char kResetParamsFailed[] = "参数重置失败";
inline constexpr char kResetVideoFailed[] = "图传重置失败";

// Parameter transfer.
inline constexpr char kDownloadingParams[] = "正在下载参数...";
inline constexpr char kParamsDownloaded[] = "参数下载成功";
inline constexpr char kUploadingParams[] = "正在上传参数...";
inline constexpr char kParamsUploaded[] = "参数上传成功";

// Parameter files "*.kvlr".
inline constexpr char kParamFileOpened[] = "参数文件打开成功";
inline constexpr char kParamFileSaveFailed[] = "参数文件保存失败!";
// A file that cannot be read leaves the set as it was instead of loading zeros as if it had worked.
inline constexpr char kParamFileOpenFailed[] = "参数文件打开失败!";
inline constexpr char kParamFileFilter[] = "kvlr file(*.kvlr)|*.kvlr|";
inline constexpr char kParamFileDefaultExt[] = "*.kvlr";

// Tooltip of the error-code box: one line per set hardware error bit 0-3.
inline constexpr char kNoHardwareError[] = "无硬件错误";
inline constexpr std::array<const char*, 4> kErrorLines = {"晶振错误[LED1]\r\n", "存储错误[LED2]\r\n",
                                                           "图传错误[LED3]\r\n", "磁感错误[LED4]\r\n"};

// Firmware upgrade.
inline constexpr char kStartUpgrade[] = "开始升级";
inline constexpr char kStopUpgrade[] = "停止升级";
inline constexpr char kFirmwareOpened[] = "天空端固件已打开.";
inline constexpr char kEnteringUpgrade[] = "正在进入升级模式...";
inline constexpr char kUpgrading[] = "正在升级...";
inline constexpr char kUpgradeDone[] = "升级成功!";
inline constexpr char kWrongDevice[] = "设备类型错误!";
inline constexpr char kUpgradeStepFailed[] = "升级步骤错误!";
inline constexpr char kFirmwareFileFilter[] = "Firmware File(*.sgcf)|*.sgcf||";
inline constexpr char kFirmwareFileDefaultExt[] = "*.*";

}  // namespace rover_text

}  // namespace kivrel::rover::core

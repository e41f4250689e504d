#pragma once
#include <array>

#include "link/LinkTexts.h"
#include "platform/locale/UiText.h"

namespace kivrel::rover::core {

// Every fixed text that KivrelRoverPC shows, in one place (UTF-8), by its Chinese original; Tr
// gives it in the language of the windows (po/ holds the translations). The serial port's error box
// lives in link/LinkTexts.h, shared with the base program.
namespace rover_text {

using platform::locale::UiText;

inline constexpr char kWindowTitle[] = "KivrelRoverPC";

// Connect button rover_id::kConnect (1002): its caption is the connection state.
inline constexpr auto kConnect = UiText("连接设备");
inline constexpr auto kDisconnect = UiText("断开设备");
inline constexpr auto kConnecting = UiText("正在连接设备.....");
// Also the upgrade library's report that it could not open the port.
inline constexpr auto kPortOpenFailed = UiText("串口打开失败!");

// Questions of the two reset buttons (Yes/No, warning icon, No by default).
inline constexpr auto kAskResetParams = UiText("确定要重置参数吗？");
inline constexpr auto kAskResetParamsTitle = UiText("重置参数");
inline constexpr auto kAskResetVideo = UiText("确定要重置图传吗？");
inline constexpr auto kAskResetVideoTitle = UiText("重置图传");
inline constexpr auto kResettingParams = UiText("正在重置参数...");
inline constexpr auto kResettingVideo = UiText("正在重置图传...");

// Command results (reply byte 2): success in black, failure (bit 7) in red.
inline constexpr auto kResetParamsDone = UiText("参数重置成功");
inline constexpr auto kResetVideoDone = UiText("图传重置成功");
inline constexpr auto kResetParamsFailed = UiText("参数重置失败");
inline constexpr auto kResetVideoFailed = UiText("图传重置失败");

// Parameter transfer.
inline constexpr auto kDownloadingParams = UiText("正在下载参数...");
inline constexpr auto kParamsDownloaded = UiText("参数下载成功");
inline constexpr auto kUploadingParams = UiText("正在上传参数...");
inline constexpr auto kParamsUploaded = UiText("参数上传成功");

// Parameter files "*.kvlr". A filter is pairs of a description and its patterns, each followed by
// '|'; a translation changes the descriptions only.
inline constexpr auto kParamFileOpened = UiText("参数文件打开成功");
inline constexpr auto kParamFileSaveFailed = UiText("参数文件保存失败!");
// A file that cannot be read leaves the set as it was instead of loading zeros as if it had worked.
inline constexpr auto kParamFileOpenFailed = UiText("参数文件打开失败!");
inline constexpr auto kParamFileFilter = UiText("kvlr file(*.kvlr)|*.kvlr|");
inline constexpr char kParamFileDefaultExt[] = "*.kvlr";

// Tooltip of the error-code box: one line per set hardware error bit 0-3, each ended by CR LF.
inline constexpr auto kNoHardwareError = UiText("无硬件错误");
inline constexpr std::array<UiText, 4> kErrorLines = {UiText("晶振错误[LED1]"), UiText("存储错误[LED2]"),
                                                      UiText("图传错误[LED3]"), UiText("磁感错误[LED4]")};

// Firmware upgrade.
inline constexpr auto kStartUpgrade = UiText("开始升级");
inline constexpr auto kStopUpgrade = UiText("停止升级");
inline constexpr auto kFirmwareOpened = UiText("天空端固件已打开.");
inline constexpr auto kEnteringUpgrade = UiText("正在进入升级模式...");
inline constexpr auto kUpgrading = UiText("正在升级...");
inline constexpr auto kUpgradeDone = UiText("升级成功!");
inline constexpr auto kWrongDevice = UiText("设备类型错误!");
inline constexpr auto kUpgradeStepFailed = UiText("升级步骤错误!");
inline constexpr auto kFirmwareFileFilter = UiText("Firmware File(*.sgcf)|*.sgcf||");
inline constexpr char kFirmwareFileDefaultExt[] = "*.*";

}  // namespace rover_text

}  // namespace kivrel::rover::core

#pragma once
#include "platform/locale/UiText.h"

namespace kivrel::configurator::core {

// Why a port could not be opened, in the language of the windows: shown in the status line's
// tooltip and written to standard error. %1, %2, %3 stand for the values named beside each text
// (platform/locale/Placeholders.h), so that a translation may put them where its language wants.
namespace diagnosis_text {

using platform::locale::UiText;

// Standard error: this, then the reason.
inline constexpr auto kPortNotOpened = UiText("串口未打开: ");
inline constexpr auto kListPorts = UiText("; 用 kivrel-ports 可列出现有的串口");
inline constexpr auto kNoPortSelected = UiText("未选择串口");
// %1: the USB ids.
inline constexpr auto kNoPortWithIds =
    UiText("没有 USB ID 为 %1 的串口 (Setting.ini 中的 MAIN_VID/MAIN_PID)");
inline constexpr auto kNoSuchPort = UiText("没有这个串口");
inline constexpr auto kPermissionDenied = UiText("无权访问: ");
inline constexpr auto kBusyUnknownHolder = UiText(
    "已被另一个程序打开 (/proc 中看不到是哪个程序, 不是你的程序; 设备规则未排除它时, ModemManager 会这样做)");
// %1: the system services that run.
inline constexpr auto kBusyServices =
    UiText("已被另一个程序打开 (/proc 中看不到是哪个程序, 不是你的程序; 正在运行的 %1 会这样做)");
inline constexpr auto kBusyHolders = UiText("已被另一个程序打开: ");
inline constexpr auto kDeviceGone = UiText("设备已不在 (已拔出?)");
inline constexpr auto kOpenFailed = UiText("打开失败: ");

// The device's owner (%1), group (%2) and mode (%3), then the user's membership in that group (%1).
inline constexpr auto kOwnerGroupMode = UiText("所有者 %1, 组 %2, 权限 %3");
inline constexpr auto kInGroupYetRefused = UiText("你在组 %1 中, 但访问仍被拒绝 (访问控制列表或安全模块?)");
inline constexpr auto kInGroupGroupMayNot = UiText("你在组 %1 中, 但该组不能读写它");
inline constexpr auto kInGroupAfterLogin =
    UiText("重新登录后你才在组 %1 中 (本次会话开始于你被加入该组之前)");
inline constexpr auto kNotInGroup = UiText("你不在组 %1 中");
// Follows kNotInGroup; %1: the group.
inline constexpr auto kJoinGroup = UiText(": 运行 sudo usermod -aG %1 $USER, 然后重新登录");

// brltty, the braille display service that Ubuntu and Mint install, takes CP210x converters (the
// slave MCU's) for a braille display, and their serial port disappears.
inline constexpr auto kBrlttyTakesConverters =
    UiText("; brltty (盲文显示器服务) 正在运行, 它会占用 CP210x 转换器 (10C4:EA60), 串口随之消失");

// The box of the first port that a user could make open, and the second line of standard error:
// what to do.
inline constexpr auto kBoxCaption = UiText("无法打开串口");
inline constexpr auto kRemedyInstallRules = UiText(
    "kivrel 软件包的设备规则 (60-kivrel.rules) 让在本机登录的用户使用这个转换器, 并让 ModemManager 不碰它: "
    "安装它们, 然后重新插入设备");
inline constexpr auto kRemedyRulesInstalled = UiText(
    "设备规则已安装: 在本机登录时重新插入设备即可; 远程登录时运行 sudo usermod -aG dialout $USER, "
    "然后重新登录");
inline constexpr auto kRemedyModemManager = UiText(
    "让 ModemManager 不碰这个转换器 (见 /usr/share/doc/kivrel/device-access.md), 或运行 sudo systemctl stop "
    "ModemManager");
inline constexpr auto kRemedyBrltty = UiText("不用盲文显示器时运行 sudo apt remove brltty, 然后重新插入设备");
// Standard error: this, then the remedy.
inline constexpr auto kRemedy = UiText("办法: ");

}  // namespace diagnosis_text

}  // namespace kivrel::configurator::core

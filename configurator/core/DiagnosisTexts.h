#pragma once

namespace kivrel::configurator::core {

// Why a port could not be opened, in the language of the windows: shown in the status line's
// tooltip and written to standard error.
namespace diagnosis_text {

// Standard error: this, then the reason.
inline constexpr char kPortNotOpened[] = "串口未打开: ";
inline constexpr char kListPorts[] = "; 用 kivrel-ports 可列出现有的串口";
inline constexpr char kNoPortSelected[] = "未选择串口";
// Followed by the USB ids, then kNoPortWithIdsTail.
inline constexpr char kNoPortWithIds[] = "没有 USB ID 为 ";
inline constexpr char kNoPortWithIdsTail[] = " 的串口 (Setting.ini 中的 MAIN_VID/MAIN_PID)";
inline constexpr char kNoSuchPort[] = "没有这个串口";
inline constexpr char kPermissionDenied[] = "无权访问: ";
inline constexpr char kBusyUnknownHolder[] =
    "已被另一个程序打开 (/proc 中看不到是哪个程序, 不是你的程序; 设备规则未排除它时, ModemManager 会这样做)";
// Followed by the system services that run, then kBusyServicesTail.
inline constexpr char kBusyServices[] =
    "已被另一个程序打开 (/proc 中看不到是哪个程序, 不是你的程序; 正在运行的 ";
inline constexpr char kBusyServicesTail[] = " 会这样做)";
inline constexpr char kBusyHolders[] = "已被另一个程序打开: ";
inline constexpr char kDeviceGone[] = "设备已不在 (已拔出?)";
inline constexpr char kOpenFailed[] = "打开失败: ";

// The device's owner, group and mode, then the user's membership in that group.
inline constexpr char kOwner[] = "所有者 ";
inline constexpr char kGroup[] = ", 组 ";
inline constexpr char kMode[] = ", 权限 ";
inline constexpr char kInGroup[] = "你在组 ";
inline constexpr char kInGroupYetRefused[] = " 中, 但访问仍被拒绝 (访问控制列表或安全模块?)";
inline constexpr char kInGroupGroupMayNot[] = " 中, 但该组不能读写它";
inline constexpr char kInGroupAfterLogin[] = "重新登录后你才在组 ";
inline constexpr char kInGroupAfterLoginTail[] = " 中 (本次会话开始于你被加入该组之前)";
inline constexpr char kNotInGroup[] = "你不在组 ";
inline constexpr char kNotInGroupTail[] = " 中";
// Followed by the group, then kJoinGroupTail.
inline constexpr char kJoinGroup[] = ": 运行 sudo usermod -aG ";
inline constexpr char kJoinGroupTail[] = " $USER, 然后重新登录";

// brltty, the braille display service that Ubuntu and Mint install, takes CP210x converters (the
// slave MCU's) for a braille display, and their serial port disappears.
inline constexpr char kBrlttyTakesConverters[] =
    "; brltty (盲文显示器服务) 正在运行, 它会占用 CP210x 转换器 (10C4:EA60), 串口随之消失";

// The box of the first port that a user could make open, and the second line of standard error:
// what to do.
inline constexpr char kBoxCaption[] = "无法打开串口";
inline constexpr char kRemedyInstallRules[] =
    "kivrel 软件包的设备规则 (60-kivrel.rules) 让在本机登录的用户使用这个转换器, 并让 ModemManager 不碰它: "
    "安装它们, 然后重新插入设备";
inline constexpr char kRemedyRulesInstalled[] =
    "设备规则已安装: 在本机登录时重新插入设备即可; 远程登录时运行 sudo usermod -aG dialout $USER, "
    "然后重新登录";
inline constexpr char kRemedyModemManager[] =
    "让 ModemManager 不碰这个转换器 (见 /usr/share/doc/kivrel/device-access.md), 或运行 sudo systemctl stop "
    "ModemManager";
inline constexpr char kRemedyBrltty[] = "不用盲文显示器时运行 sudo apt remove brltty, 然后重新插入设备";
// Standard error: this, then the remedy.
inline constexpr char kRemedy[] = "办法: ";

}  // namespace diagnosis_text

}  // namespace kivrel::configurator::core

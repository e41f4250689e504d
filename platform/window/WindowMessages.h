#pragma once
#include <cstdint>

namespace kivrel::platform::window {

// The window messages that workers post to the window thread with an owned block.
inline constexpr uint32_t WM_USER = 0x0400;
/// One complete reply frame, from the serial reader thread.
inline constexpr uint32_t WM_LINK_FRAME = WM_USER + 1;
/// New status pages wait in the link's StatusPages (empty block), from the serial reader thread.
inline constexpr uint32_t WM_LINK_STATUS = WM_USER + 4;
/// The window closed the link's port: link messages posted before this one are stale (empty block).
inline constexpr uint32_t WM_LINK_CLOSED = WM_USER + 5;
/// One gamepad input report as read, from the gamepad reader thread.
inline constexpr uint32_t WM_GAMEPAD_DATA = WM_USER + 2;
/// The gamepad reader found its device gone (empty block), from the gamepad reader thread.
inline constexpr uint32_t WM_GAMEPAD_GONE = WM_USER + 3;
/// A USB device arrived or left: block holds the event code and the device type (DeviceNotice.h).
inline constexpr uint32_t WM_DEVICECHANGE = 0x0219;
/// A status record of the upgrade library: code at byte 0, percentage at byte 24.
inline constexpr uint32_t WM_IAP_STATUS = WM_USER + 100;

}  // namespace kivrel::platform::window

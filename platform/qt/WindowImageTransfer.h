#pragma once

namespace kivrel::platform::qt {

/// Before the QApplication. On X11, Qt hands a window's new pixels to the server through shared
/// memory and, before it draws into that memory again, waits for a reply from the server: for a
/// window that repaints a few small values 25 times a second, one round trip and two more thread
/// wakeups per repaint. Sent over the connection instead, small repaints cost less and never wait.
/// A user's own QT_XCB_NO_MITSHM is left as it is.
void SendWindowImagesOverTheConnection();

}  // namespace kivrel::platform::qt

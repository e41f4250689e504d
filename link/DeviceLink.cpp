#include "link/DeviceLink.h"

#include <cerrno>
#include <utility>

#include "link/LinkTexts.h"
#include "platform/os/FormatText.h"
#include "platform/os/SystemErrorText.h"
#include "platform/window/WindowMessages.h"

namespace kivrel::link {

DeviceLink::DeviceLink(ReplyFormat reply, std::chrono::milliseconds period, EncodeRequest encode,
                       platform::window::IOwnerWindow& owner, platform::window::IMessagePoster& poster)
    : m_owner(owner),
      m_poster(poster),
      m_period(period),
      m_encode(std::move(encode)),
      m_frameSync(reply.sync1, reply.sync2, reply.length, poster) {}

DeviceLink::~DeviceLink() { Stop(); }

bool DeviceLink::Start() {
    m_port.SetReceiveCallback(&FrameSync::Receive, &m_frameSync);
    m_port.SetOwner(&m_owner);
    if (m_sender.Start(
            m_period, [this] { SendRequest(); }, /*timerStopped=*/true))
        return true;
    // The periodic timer stands for the multimedia timer the sender was always woken by.
    const int error = errno;
    m_owner.ShowErrorBox(link_text::kErrorBoxCaption,
                         platform::os::FormatText(link_text::kErrorBoxFormat, "timeSetEvent()",
                                                  platform::os::EnglishSystemErrorText(error).c_str()));
    return false;
}

bool DeviceLink::Open(int number) {
    Close();
    const bool opened = m_port.Open(number);
    MatchSenderToPort();
    return opened;
}

void DeviceLink::Close() {
    // The reader has ended when the port is closed: nothing of this opening is posted after the mark.
    m_port.Close();
    MatchSenderToPort();
    ++m_closesQueued;
    m_poster.PostMessage(platform::window::WM_LINK_CLOSED, {});
}

void DeviceLink::OnClosedMarker() {
    if (m_closesQueued > 0) --m_closesQueued;
}

void DeviceLink::MatchSenderToPort() {
    std::lock_guard lock(m_senderTimerMutex);
    if (!m_port.IsOpen()) {
        m_sender.KillTimer();
    } else if (!m_sender.TimerRunning()) {
        m_sender.RestartTimer();
    }
}

void DeviceLink::Stop() {
    if (m_bStopped) return;
    m_bStopped = true;
    m_sender.KillTimer();
    m_sender.Stop(&m_owner);
    m_port.Close();
}

void DeviceLink::SendRequest() {
    const std::span<const uint8_t> request = m_encode();
    m_port.WriteFrame(request.data(), request.size());
    // A failed write has closed the port: nothing more to send until the window opens it again.
    if (!m_port.IsOpen()) MatchSenderToPort();
}

}  // namespace kivrel::link

#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>

#include "link/CRvkSerialPort.h"
#include "link/FrameSync.h"
#include "link/SenderThread.h"
#include "platform/window/MessagePoster.h"
#include "platform/window/OwnerWindow.h"

namespace kivrel::link {

// The link that both programs run to their device: the serial port with its reader feeding the
// frame synchronizer, which posts every reply frame as WM_LINK_FRAME to the poster it is given
// (the window, or a ReplyRouter that keeps status pages off the window's queue), and the
// periodic sender that writes one request per tick while the port is open. Owns the start and
// stop order of the three. The sender's timer runs only while the port is open, the first tick
// right after the open: with nothing to write, the sender sleeps.
class DeviceLink {
public:
    struct ReplyFormat {
        uint8_t sync1;
        uint8_t sync2;
        size_t length;
    };
    /// Sender thread, once per tick: builds the next request and gives its bytes, which must stay
    /// valid until the next call.
    using EncodeRequest = std::function<std::span<const uint8_t>()>;

    DeviceLink(ReplyFormat reply, std::chrono::milliseconds period, EncodeRequest encode,
               platform::window::IOwnerWindow& owner, platform::window::IMessagePoster& poster);
    /// Stops the sender and closes the port if Stop has not run.
    ~DeviceLink();
    DeviceLink(const DeviceLink&) = delete;
    DeviceLink& operator=(const DeviceLink&) = delete;

    /// Window thread, once: hooks the port to the synchronizer and starts the sender, its timer
    /// stopped: no port is open yet. A sender that cannot start is reported in the error box and gives false:
    /// the program would otherwise never poll its device.
    bool Start();
    /// Window thread: closes first (as Close does), then opens COM<number>; false when it cannot be
    /// opened. The first request goes out at once.
    bool Open(int number);
    /// Window thread, right after Open failed: errno of the failed open, 0 when none was tried.
    int LastOpenError() const { return m_port.LastOpenError(); }
    /// Window thread; harmless when closed. Replies of the closed port that still wait in the
    /// window's queue are stale from here on: WM_LINK_CLOSED, posted behind them, marks their end.
    void Close();
    /// Any thread: whether the port is open (a failed write may have closed it meanwhile).
    bool IsOpen() const { return m_port.IsOpen(); }
    /// Window thread, for WM_LINK_FRAME and WM_LINK_STATUS: whether they come from the port as it is
    /// open now, and not from one closed since that a quick reconnect has replaced.
    bool TakesReplies() const { return IsOpen() && m_closesQueued == 0; }
    /// Window thread, for WM_LINK_CLOSED: the replies posted before that close have all passed.
    void OnClosedMarker();
    /// Any thread: whether the sender's timer runs (it does while the port is open).
    bool SenderTicking() const { return m_sender.TimerRunning(); }
    /// Window thread, the close sequence: kills the send timer, waits for the sender to end while
    /// dispatching the window's messages, closes the port. Harmless when done before.
    void Stop();

private:
    void SendRequest();
    /// Any thread: runs the sender's timer while the port is open and stops it while closed.
    void MatchSenderToPort();

    platform::window::IOwnerWindow& m_owner;
    platform::window::IMessagePoster& m_poster;
    int m_closesQueued = 0;  // window thread: WM_LINK_CLOSED posted and not yet handled
    const std::chrono::milliseconds m_period;
    const EncodeRequest m_encode;
    // Declared before the port so that it outlives the port's reader thread.
    FrameSync m_frameSync;
    CRvkSerialPort m_port;
    bool m_bStopped = false;
    // The check of the port and the change of the timer happen together, so that a write failing
    // on the sender thread cannot stop the timer of a port the window has just opened again.
    std::mutex m_senderTimerMutex;
    // Declared last so that it stops before anything its ticks use goes away.
    SenderThread m_sender;
};

}  // namespace kivrel::link

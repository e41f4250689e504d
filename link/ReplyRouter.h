#pragma once
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/window/MessagePoster.h"
#include "platform/window/WindowMessages.h"

namespace kivrel::link {

// Stands between the frame synchronizer and the window: a reply frame that the reader thread can
// take care of alone (a status page that only needs showing) stays off the window's queue; every
// other frame travels on to the window as before.
class ReplyRouter final : public platform::window::IMessagePoster {
public:
    /// Reader thread: true when the frame has been taken care of and the window needs not see it.
    using TakeFrame = std::function<bool(const std::vector<uint8_t>& frame)>;

    ReplyRouter(TakeFrame take, platform::window::IMessagePoster& window)
        : m_take(std::move(take)), m_window(window) {}

    void PostMessage(uint32_t message, std::vector<uint8_t> block) override {
        if (message == platform::window::WM_LINK_FRAME && m_take(block)) return;
        m_window.PostMessage(message, std::move(block));
    }

private:
    const TakeFrame m_take;
    platform::window::IMessagePoster& m_window;
};

}  // namespace kivrel::link

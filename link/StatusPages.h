#pragma once
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "platform/window/MessagePoster.h"

namespace kivrel::link {

// The newest status pages, handed from the serial reader to the window thread without a window
// message per frame. Status pages arrive 10 to 50 times a second and most of their values rarely
// change; a message and a repaint for each would cost more than the whole conversation with the
// device. The window is told (WM_LINK_STATUS) only when a page differs from what it last took,
// and once until it takes them again.
class StatusPages {
public:
    using Page = std::vector<uint8_t>;

    StatusPages(size_t pageCount, platform::window::IMessagePoster& window);

    /// Reader thread: keeps payload as the newest of page index. With tell, the window is told when
    /// some page differs from what it last took and it has not been told since it last took them.
    void Store(size_t index, std::span<const uint8_t> payload, bool tell);
    /// Window thread: per page, its newest payload when it differs from what was taken before.
    std::vector<std::optional<Page>> Take();
    /// Window thread, when the port has closed: what was taken before is forgotten, so that the
    /// next connection's first pages are all shown.
    void Forget();

private:
    platform::window::IMessagePoster& m_window;
    std::mutex m_mutex;
    std::vector<Page> m_newest;  // empty: none since the last Forget
    std::vector<Page> m_taken;
    bool m_told = false;
};

}  // namespace kivrel::link

#pragma once
#include <cstdint>
#include <vector>

namespace kivrel::platform::window {

// Hands an owned block from a worker thread to the window thread, where it arrives as a window
// message (platform/window/WindowMessages.h): received frames, gamepad reports, device notices and the
// upgrade library's status records all travel this way. The Qt implementation posts an event;
// tests and tools use a plain queue.
class IMessagePoster {
public:
    virtual ~IMessagePoster() = default;
    /// Any thread. The block belongs to the window from this call on; blocks arrive in posting order.
    virtual void PostMessage(uint32_t message, std::vector<uint8_t> block) = 0;
};

}  // namespace kivrel::platform::window

#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/window/MessagePoster.h"

namespace kivrel::link {

// Cuts fixed-length frames that start with two sync bytes out of the received byte stream and
// hands each one, as an owned block, to the window thread as WM_LINK_FRAME. Never reset: a frame cut short by
// a close is completed by the bytes of the next open (and then fails its CRC check).
class FrameSync {
public:
    enum class State { WaitSync1, WaitSync2, Collect };

    FrameSync(uint8_t sync1, uint8_t sync2, size_t frameLength, platform::window::IMessagePoster& poster);

    /// Reader thread only. A count of 0 does nothing.
    void Feed(const uint8_t* bytes, uint32_t count);

    /// The serial port's receive callback; context is the FrameSync. Reader thread only.
    static void Receive(void* context, const uint8_t* bytes, uint32_t count);

    State CurrentState() const { return m_state; }

private:
    const uint8_t m_sync1;
    const uint8_t m_sync2;
    platform::window::IMessagePoster& m_poster;
    State m_state = State::WaitSync1;
    size_t m_writePos = 0;
    std::vector<uint8_t> m_buffer;  // exactly one frame long
};

}  // namespace kivrel::link

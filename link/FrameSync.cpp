#include "link/FrameSync.h"

#include "platform/window/WindowMessages.h"

namespace kivrel::link {

FrameSync::FrameSync(uint8_t sync1, uint8_t sync2, size_t frameLength,
                     platform::window::IMessagePoster& poster)
    // A frame holds at least its sync pair, whatever length the owner configures.
    : m_sync1(sync1), m_sync2(sync2), m_poster(poster), m_buffer(frameLength < 2 ? 2 : frameLength) {}

void FrameSync::Feed(const uint8_t* bytes, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t b = bytes[i];
        switch (m_state) {
            case State::WaitSync1:
                m_buffer[0] = b;
                if (b == m_sync1) m_state = State::WaitSync2;
                break;
            case State::WaitSync2:
                m_buffer[1] = b;
                if (b == m_sync2) {
                    m_writePos = 2;
                    m_state = State::Collect;
                } else if (b != m_sync1) {
                    // A repeated first sync byte keeps waiting: position 0 already holds it.
                    m_state = State::WaitSync1;
                }
                break;
            case State::Collect:
                m_buffer[m_writePos++] = b;
                break;
        }
        // Checked after every byte, so a two-byte frame is complete at its sync pair.
        if (m_state == State::Collect && m_writePos == m_buffer.size()) {
            m_state = State::WaitSync1;
            m_writePos = 0;
            // The copy goes to the window thread; the buffer is free for the next frame at once.
            m_poster.PostMessage(platform::window::WM_LINK_FRAME,
                                 std::vector<uint8_t>(m_buffer.begin(), m_buffer.end()));
        }
    }
}

void FrameSync::Receive(void* context, const uint8_t* bytes, uint32_t count) {
    static_cast<FrameSync*>(context)->Feed(bytes, count);
}

}  // namespace kivrel::link

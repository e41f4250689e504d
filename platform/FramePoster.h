#pragma once
#include <cstdint>
#include <vector>

// Hands each complete received frame from the serial reader thread to the window thread.
// The Qt implementation posts an event; tests use a plain queue.
class IFramePoster {
public:
    virtual ~IFramePoster() = default;
    /// Reader thread. Ownership of the frame passes with the call; the reader never touches it again.
    virtual void PostFrame(std::vector<uint8_t> frame) = 0;
};

#pragma once
#include <cstdint>
#include <vector>

#include "platform/window/MessagePoster.h"

namespace kivrel::fuzz {

// The blocks a FrameSync posted, in order, kept on the calling thread.
class RecordedFrames : public platform::window::IMessagePoster {
public:
    void PostMessage(uint32_t, std::vector<uint8_t> block) override { frames.push_back(std::move(block)); }

    std::vector<std::vector<uint8_t>> frames;
};

}  // namespace kivrel::fuzz

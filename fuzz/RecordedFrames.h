#pragma once
#include <cstdint>
#include <vector>

#include "platform/FramePoster.h"

// The frames a FrameSync cut, in order, kept on the calling thread.
class RecordedFrames : public IFramePoster {
public:
    void PostFrame(std::vector<uint8_t> frame) override { frames.push_back(std::move(frame)); }

    std::vector<std::vector<uint8_t>> frames;
};

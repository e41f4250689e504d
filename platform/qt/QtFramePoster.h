#pragma once
#include <QObject>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/FramePoster.h"

// Hands frames from the serial reader thread to the thread of receiver (the window): each frame
// travels inside a queued call and is delivered there, in order. Frames still queued when the
// receiver is destroyed are freed with it.
class QtFramePoster : public IFramePoster {
public:
    using Deliver = std::function<void(std::vector<uint8_t>)>;

    /// deliver runs on receiver's thread, once per posted frame.
    QtFramePoster(QObject* receiver, Deliver deliver);

    /// Reader thread (any thread).
    void PostFrame(std::vector<uint8_t> frame) override;

private:
    QObject* m_receiver;
    Deliver m_deliver;
};

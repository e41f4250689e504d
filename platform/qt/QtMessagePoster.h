#pragma once
#include <QObject>
#include <QTimer>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/window/MessagePoster.h"

namespace kivrel::platform::qt {

// Hands posted blocks from worker threads to the thread of receiver (the window), in posting order.
// Blocks posted while the window is busy wait in one queue and are delivered together on one
// wake-up of the window thread, not one queued call each. The queue is bounded: when it holds
// kMaxQueued blocks, a new block drops the oldest queued one of its own message, so a flood of
// frames cannot grow it without limit. One message may be marked newest-only (a live display):
// a newer block replaces one not yet delivered, and such blocks are delivered at most once per
// interval. Blocks still queued when the poster is destroyed are freed with it.
class QtMessagePoster : public platform::window::IMessagePoster {
public:
    using Deliver = std::function<void(uint32_t message, std::vector<uint8_t> block)>;
    static constexpr size_t kMaxQueued = 1024;

    /// deliver runs on receiver's thread, once per delivered block. Made on receiver's thread.
    QtMessagePoster(QObject* receiver, Deliver deliver);

    /// Receiver's thread, before blocks of message are posted: of message only the newest block
    /// counts, delivered at most once per interval.
    void KeepNewestOnly(uint32_t message, std::chrono::milliseconds interval);

    /// Any thread.
    void PostMessage(uint32_t message, std::vector<uint8_t> block) override;

    /// Any thread: blocks waiting for delivery (the newest-only one included).
    size_t QueuedCount() const;

private:
    struct Posted {
        uint32_t message;
        std::vector<uint8_t> block;
    };
    using Clock = std::chrono::steady_clock;

    void EnqueueLocked(uint32_t message, std::vector<uint8_t> block);
    /// True when the caller is to queue the delivery call (none is queued yet).
    bool TakeWakeLocked();
    /// Receiver's thread: delivers what is queued, then the newest-only block when its interval allows.
    void DeliverQueued();
    void DeliverNewest();

    QObject* m_receiver;
    Deliver m_deliver;
    QTimer m_newestTimer;  // receiver's thread: the end of the newest-only interval

    mutable std::mutex m_mutex;  // everything below
    std::deque<Posted> m_queue;
    bool m_wakePosted = false;  // a delivery call is queued for the receiver
    std::optional<uint32_t> m_newestMessage;
    std::chrono::milliseconds m_newestInterval{0};
    std::optional<std::vector<uint8_t>> m_newestBlock;
    bool m_newestTimerRunning = false;  // a newest-only block was delivered less than an interval ago
};

}  // namespace kivrel::platform::qt

#include "platform/qt/QtMessagePoster.h"

#include <algorithm>
#include <utility>

namespace kivrel::platform::qt {

QtMessagePoster::QtMessagePoster(QObject* receiver, Deliver deliver)
    : m_receiver(receiver), m_deliver(std::move(deliver)) {
    m_newestTimer.setSingleShot(true);
    m_newestTimer.setTimerType(Qt::PreciseTimer);  // a coarse one may end up to 5 % early
    QObject::connect(&m_newestTimer, &QTimer::timeout, [this] {
        {
            std::lock_guard lock(m_mutex);
            m_newestTimerRunning = false;
        }
        DeliverNewest();
    });
}

void QtMessagePoster::KeepNewestOnly(uint32_t message, std::chrono::milliseconds interval) {
    std::lock_guard lock(m_mutex);
    m_newestMessage = message;
    m_newestInterval = interval;
}

void QtMessagePoster::PostMessage(uint32_t message, std::vector<uint8_t> block) {
    bool wake = false;
    {
        std::lock_guard lock(m_mutex);
        if (message == m_newestMessage) {
            m_newestBlock = std::move(block);
            // While the interval runs, its end delivers the block: no wake-up per block.
            wake = !m_newestTimerRunning && TakeWakeLocked();
        } else {
            // A newest-only block waiting for its interval goes first: blocks keep their posting order.
            if (m_newestBlock) {
                EnqueueLocked(*m_newestMessage, std::move(*m_newestBlock));
                m_newestBlock.reset();
            }
            EnqueueLocked(message, std::move(block));
            wake = TakeWakeLocked();
        }
    }
    // Posted without the lock, so the window thread taking its blocks never waits for Qt's queue.
    // The poster lives as long as the receiver, so the queued call may use it.
    if (wake)
        QMetaObject::invokeMethod(
            m_receiver, [this] { DeliverQueued(); }, Qt::QueuedConnection);
}

size_t QtMessagePoster::QueuedCount() const {
    std::lock_guard lock(m_mutex);
    return m_queue.size() + (m_newestBlock ? 1 : 0);
}

void QtMessagePoster::EnqueueLocked(uint32_t message, std::vector<uint8_t> block) {
    if (m_queue.size() >= kMaxQueued) {
        const auto oldest = std::find_if(m_queue.begin(), m_queue.end(), [message](const Posted& posted) {
            return posted.message == message;
        });
        if (oldest != m_queue.end()) m_queue.erase(oldest);
    }
    m_queue.push_back({message, std::move(block)});
}

bool QtMessagePoster::TakeWakeLocked() {
    // One delivery call at a time is queued: it takes every block queued until it runs.
    if (m_wakePosted) return false;
    m_wakePosted = true;
    return true;
}

void QtMessagePoster::DeliverQueued() {
    std::deque<Posted> batch;
    {
        std::lock_guard lock(m_mutex);
        batch.swap(m_queue);
        m_wakePosted = false;
    }
    // Blocks posted while these are handled wait for the next wake-up, so a flood cannot keep the
    // window from painting and from the user's input.
    for (Posted& posted : batch) m_deliver(posted.message, std::move(posted.block));
    DeliverNewest();
}

void QtMessagePoster::DeliverNewest() {
    std::vector<uint8_t> block;
    std::chrono::milliseconds interval{0};
    {
        std::lock_guard lock(m_mutex);
        if (m_newestTimerRunning || !m_newestBlock) return;
        block = std::move(*m_newestBlock);
        m_newestBlock.reset();
        m_newestTimerRunning = true;
        interval = m_newestInterval;
    }
    // The interval counts from the end of this delivery: the next one comes no sooner.
    m_deliver(*m_newestMessage, std::move(block));
    m_newestTimer.start(interval);
}

}  // namespace kivrel::platform::qt

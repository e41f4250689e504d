/*
 * Collects repaints per widget into one region and paints them together when MessageHandled has
 * counted enough messages or the single-shot deadline fires. Flush clears the count, stops the
 * timer and updates each held widget.
 */
#include "platform/qt/RepaintBatch.h"

#include <algorithm>

namespace kivrel::platform::qt {

RepaintBatch::RepaintBatch(int messagesPerRepaint, std::chrono::milliseconds maxDelay)
    : m_messagesPerRepaint(messagesPerRepaint) {
    m_deadline.setSingleShot(true);
    m_deadline.setInterval(maxDelay);
    QObject::connect(&m_deadline, &QTimer::timeout, [this] { Flush(); });
}

void RepaintBatch::Repaint(QWidget* widget, const QRect& rect) {
    if (m_messagesPerRepaint <= 1) {
        widget->update(rect);
        return;
    }
    const auto same = std::find_if(m_held.begin(), m_held.end(),
                                   [widget](const Held& held) { return held.widget == widget; });
    if (same != m_held.end()) {
        same->region += rect;
    } else {
        m_held.push_back({widget, QRegion(rect)});
    }
    // Only the first held repaint starts the timer, so maxDelay counts from the oldest one.
    if (!m_deadline.isActive()) m_deadline.start();
}

void RepaintBatch::MessageHandled() {
    if (m_messagesPerRepaint <= 1 || ++m_messages < m_messagesPerRepaint) return;
    Flush();
}

void RepaintBatch::Flush() {
    m_messages = 0;
    m_deadline.stop();
    std::vector<Held> held;
    held.swap(m_held);
    for (const Held& h : held) {
        // QPointer is null when the widget was destroyed while its region was held.
        if (h.widget != nullptr) h.widget->update(h.region);
    }
}

}  // namespace kivrel::platform::qt

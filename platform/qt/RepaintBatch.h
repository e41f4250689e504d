#pragma once
#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <vector>

namespace kivrel::platform::qt {

// Paints values that change on consecutive window messages together. Every repaint of a window
// costs a flush to the display server and, when it meets what the last flush still shows, a round
// trip to it; two status pages that alternate every 20 ms are shown as well by one repaint of
// both every second message, each value at most one message late. What is held back is painted
// after messagesPerRepaint messages, or maxDelay after it was held back when messages stop coming.
// Window thread only.
class RepaintBatch {
public:
    /// messagesPerRepaint 1: nothing is held back.
    RepaintBatch(int messagesPerRepaint, std::chrono::milliseconds maxDelay);

    /// The repaint of rect of widget, held back or at once.
    void Repaint(QWidget* widget, const QRect& rect);
    /// One message has been handled: paints what is held back every messagesPerRepaint-th time.
    void MessageHandled();
    /// Paints what is held back now.
    void Flush();
    bool Holding() const { return !m_held.empty(); }

private:
    struct Held {
        QPointer<QWidget> widget;
        QRegion region;
    };

    const int m_messagesPerRepaint;
    int m_messages = 0;
    std::vector<Held> m_held;
    QTimer m_deadline;
};

}  // namespace kivrel::platform::qt

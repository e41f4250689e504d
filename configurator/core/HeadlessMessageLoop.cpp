#include "configurator/core/HeadlessMessageLoop.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace kivrel::configurator::core {

namespace {
// How long the loop waits for a message before it looks at the predicate and the quit flag again.
constexpr std::chrono::milliseconds kCheckInterval{10};
}  // namespace

void HeadlessMessageLoop::PostMessage(uint32_t message, std::vector<uint8_t> block) {
    m_queue.PostMessage(message, std::move(block));
}

void HeadlessMessageLoop::Attach(IWindowEvents& events) {
    SetReceiver([&events](uint32_t message, std::vector<uint8_t> block) {
        events.OnWindowMessage(message, std::move(block));
    });
}

void HeadlessMessageLoop::RunQueued() {
    while (std::optional<platform::window::PostedMessage> posted = m_queue.TryTakeMessage())
        Deliver(std::move(*posted));
}

HeadlessMessageLoop::End HeadlessMessageLoop::RunUntil(const std::function<bool()>& done,
                                                       std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        if (done()) return End::Done;
        if (m_quit.load()) return End::Quit;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return End::Deadline;
        const auto wait = std::min<std::chrono::steady_clock::duration>(deadline - now, kCheckInterval);
        if (std::optional<platform::window::PostedMessage> posted =
                m_queue.WaitMessage(std::chrono::ceil<std::chrono::milliseconds>(wait))) {
            Deliver(std::move(*posted));
        }
    }
}

void HeadlessMessageLoop::Deliver(platform::window::PostedMessage posted) {
    // A copy: the handler may replace the receiver (an engine that detaches while it closes).
    const Receiver receiver = m_receiver;
    if (receiver) receiver(posted.message, std::move(posted.block));
}

}  // namespace kivrel::configurator::core

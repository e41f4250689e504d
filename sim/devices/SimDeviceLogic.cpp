/*
 * Answers one request frame in fixed steps: length, sync and CRC checks, then the subclass fills
 * the reply under the lock, then the reply is sealed and the request logged. A request that fails
 * a check gets no reply, and of those failures only a bad CRC is counted in the log.
 */
#include "sim/devices/SimDeviceLogic.h"

#include "link/FrameBytes.h"

namespace kivrel::sim::devices {

SimDeviceLogic::SimDeviceLogic(const FrameFormat& format, uint32_t seed)
    : m_format(format), m_failures(seed) {}

std::optional<std::vector<uint8_t>> SimDeviceLogic::Answer(const std::vector<uint8_t>& request) {
    // The length test comes first, so bytes 0 and 1 are read only from a frame of the right size.
    if (request.size() != m_format.requestLength || request[0] != m_format.requestSync1 ||
        request[1] != m_format.requestSync2) {
        return std::nullopt;
    }
    if (!link::frame_bytes::FrameCrcIsGood(request.data(), request.size())) {
        m_log.RecordBadCrc();
        return std::nullopt;
    }
    std::vector<uint8_t> reply(m_format.replyLength, 0);
    reply[0] = m_format.replySync1;
    reply[1] = m_format.replySync2;
    {
        std::lock_guard lock(m_mutex);
        BuildReply(request, reply);
    }
    link::frame_bytes::SealFrame(reply.data(), reply.size());
    // Logged after the reply is built, so a test that waits for a request sees its effect.
    m_log.Record(request, request[2], request[m_format.pageByte]);
    return reply;
}

void SimDeviceLogic::ScriptCommandFailures(uint8_t command, uint32_t count) {
    std::lock_guard lock(m_mutex);
    m_failures.Script(command, count);
}

void SimDeviceLogic::SetCommandFailureFraction(double fraction) {
    std::lock_guard lock(m_mutex);
    m_failures.SetFraction(fraction);
}

size_t SimDeviceLogic::SucceededCount(uint8_t command) const {
    std::lock_guard lock(m_mutex);
    return m_succeeded[command];
}

uint8_t SimDeviceLogic::RunCommand(uint8_t command, const std::function<bool()>& perform) {
    constexpr uint8_t kFailed = 0x80;  // the same bit in both protocols
    // NextFails runs first and short-circuits: a scripted or random failure skips perform and is
    // not counted as a success.
    if (m_failures.NextFails(command) || !perform()) return static_cast<uint8_t>(command | kFailed);
    ++m_succeeded[command];
    return command;
}

}  // namespace kivrel::sim::devices

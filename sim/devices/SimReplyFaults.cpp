/*
 * Applies the fault options to each reply under one lock, in a fixed order: silence, wrong page
 * echo, broken CRC, then leading noise. The setters only change options, so a change takes effect
 * with the next reply. Silence from a page is sticky: once a reply echoes that page,
 * m_options.silent stays set until SetSilent(false) clears both.
 */
#include "sim/devices/SimReplyFaults.h"

#include "link/FrameBytes.h"
#include "sim/devices/SimChance.h"

namespace kivrel::sim::devices {

SimReplyFaults::SimReplyFaults(const SimFaultOptions& options, uint32_t seed)
    : m_options(options), m_random(seed) {}

void SimReplyFaults::SetSilent(bool silent) {
    std::lock_guard lock(m_mutex);
    m_options.silent = silent;
    if (!silent) m_silentFromPage.reset();
}

void SimReplyFaults::SetSilentFromPage(uint8_t page) {
    std::lock_guard lock(m_mutex);
    m_silentFromPage = page;
}

void SimReplyFaults::SetBadCrcFraction(double fraction) {
    std::lock_guard lock(m_mutex);
    m_options.badCrcFraction = fraction;
}

void SimReplyFaults::SetWrongPageFraction(double fraction) {
    std::lock_guard lock(m_mutex);
    m_options.wrongPageFraction = fraction;
}

void SimReplyFaults::SetNoiseFraction(double fraction) {
    std::lock_guard lock(m_mutex);
    m_options.noiseFraction = fraction;
}

// Example: 0x21 gives 0x22, 0x22 gives 0x21, and 0x00 wraps to 0xFF.
uint8_t SimReplyFaults::WrongPage(uint8_t page) {
    return static_cast<uint8_t>((page & 0x0F) == 1 ? page + 1 : page - 1);
}

std::vector<uint8_t> SimReplyFaults::Apply(std::vector<uint8_t> reply) {
    std::lock_guard lock(m_mutex);
    // Byte 3 is the page echo; this check runs before the silence test, so the reply that matches
    // is already dropped.
    if (m_silentFromPage && reply[3] == *m_silentFromPage) m_options.silent = true;
    if (m_options.silent) return {};

    if (SimChance(m_random, m_options.wrongPageFraction)) {
        reply[3] = WrongPage(reply[3]);
        // Resealed before the CRC fault, so that fault, when it also hits, is not undone.
        link::frame_bytes::SealFrame(reply.data(), reply.size());
    }
    if (SimChance(m_random, m_options.badCrcFraction)) reply.back() ^= 0xFF;

    std::vector<uint8_t> bytes;
    if (SimChance(m_random, m_options.noiseFraction)) {
        // Noise never holds the reply's first sync byte, so it cannot start a frame that would
        // swallow the reply behind it: the synchronizer must skip it, and the reply must get through.
        const uint8_t sync1 = reply[0];
        std::uniform_int_distribution<size_t> length(1, kMaxNoiseBytes);
        std::uniform_int_distribution<int> value(0, 255);
        for (size_t n = length(m_random); n > 0; --n) {
            uint8_t b = static_cast<uint8_t>(value(m_random));
            // ~b differs from b in every bit, so the replacement can never equal sync1.
            if (b == sync1) b = static_cast<uint8_t>(~b);
            bytes.push_back(b);
        }
    }
    bytes.insert(bytes.end(), reply.begin(), reply.end());
    return bytes;
}

}  // namespace kivrel::sim::devices

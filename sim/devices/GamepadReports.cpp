/*
 * Holds the emulated gamepad's report traffic behind one mutex. Input reports go into a bounded
 * queue that QueueInput fills and TakeInput drains oldest first. Output reports go into a growing
 * list, each stamped with the seconds since m_start and optionally appended to a JSON-lines log.
 */
#include "sim/devices/GamepadReports.h"

#include <cerrno>
#include <cstring>

namespace kivrel::sim::devices {

// A limit of 0 is raised to 1; otherwise each queued report would be dropped at once.
GamepadReports::GamepadReports(size_t maxQueued) : m_maxQueued(maxQueued == 0 ? 1 : maxQueued) {}

GamepadReports::~GamepadReports() {
    if (m_log) std::fclose(m_log);
}

void GamepadReports::SetStart(std::chrono::steady_clock::time_point start) {
    std::lock_guard lock(m_mutex);
    m_start = start;
}

void GamepadReports::QueueInput(std::vector<uint8_t> report) {
    std::lock_guard lock(m_mutex);
    m_inputs.push_back(std::move(report));
    while (m_inputs.size() > m_maxQueued) m_inputs.pop_front();
}

std::optional<std::vector<uint8_t>> GamepadReports::TakeInput() {
    std::lock_guard lock(m_mutex);
    if (m_inputs.empty()) return std::nullopt;
    std::vector<uint8_t> report = std::move(m_inputs.front());
    m_inputs.pop_front();
    return report;
}

bool GamepadReports::HasInput() const {
    std::lock_guard lock(m_mutex);
    return !m_inputs.empty();
}

void GamepadReports::RecordOutput(const uint8_t* bytes, size_t count) {
    OutputReport report;
    // The bytes are copied before locking, so the lock covers only the timestamp, the log and the
    // append.
    report.bytes.assign(bytes, bytes + count);
    std::lock_guard lock(m_mutex);
    // Read under the lock because SetStart may change m_start.
    report.t = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    if (m_log) {
        std::fprintf(m_log, "{\"t\": %.6f, \"hex\": \"", report.t);
        for (uint8_t b : report.bytes) std::fprintf(m_log, "%02x", b);
        std::fputs("\"}\n", m_log);
        // Flushed after each line so readers of the file see each report as it arrives.
        std::fflush(m_log);
    }
    m_outputs.push_back(std::move(report));
}

std::vector<GamepadReports::OutputReport> GamepadReports::Outputs() const {
    std::lock_guard lock(m_mutex);
    // Returns a copy, so callers can read it while recording goes on.
    return m_outputs;
}

bool GamepadReports::SetLogFile(const std::string& path, std::string& error) {
    // "w" empties the file and "e" is the glibc close-on-exec flag, so spawned programs do not
    // inherit it; the file is opened outside the lock, and only the swap is locked.
    std::FILE* file = std::fopen(path.c_str(), "we");
    if (!file) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    std::lock_guard lock(m_mutex);
    if (m_log) std::fclose(m_log);
    m_log = file;
    return true;
}

}  // namespace kivrel::sim::devices

#pragma once
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kivrel::sim::devices {

// The reports that cross the emulated gamepad's endpoints: input reports waiting for an IN
// transfer, and every output report received, timestamped and optionally logged as JSON lines.
// Every member function is thread-safe.
class GamepadReports {
public:
    struct OutputReport {
        double t = 0;  ///< seconds since the emulator started
        std::vector<uint8_t> bytes;
    };

    /// At most maxQueued input reports wait; a newer one pushes out the oldest, as a device
    /// keeps only its latest state when nobody reads it.
    explicit GamepadReports(size_t maxQueued);
    ~GamepadReports();

    void SetStart(std::chrono::steady_clock::time_point start);
    void QueueInput(std::vector<uint8_t> report);
    std::optional<std::vector<uint8_t>> TakeInput();
    bool HasInput() const;

    void RecordOutput(const uint8_t* bytes, size_t count);
    std::vector<OutputReport> Outputs() const;
    /// Starts the file afresh and writes one line per later output report, {"t": seconds, "hex": "0102…"};
    /// false with the reason when the file cannot be opened (then nothing is logged).
    bool SetLogFile(const std::string& path, std::string& error);

private:
    const size_t m_maxQueued;
    mutable std::mutex m_mutex;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    std::deque<std::vector<uint8_t>> m_inputs;
    std::vector<OutputReport> m_outputs;
    std::FILE* m_log = nullptr;
};

}  // namespace kivrel::sim::devices

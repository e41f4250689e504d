// Throughput of the frame layer: the byte synchronizer and the nibble-table CRC, with a
// 256-entry-table CRC-16/XMODEM measured beside it for comparison.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "link/FrameCrc16.h"
#include "link/FrameSync.h"
#include "platform/window/QueuedMessagePoster.h"

namespace {

// Entry i is the CRC of the single byte i: i is placed in the high half and shifted out MSB first
// through polynomial 0x1021. For i = 1, 0x0100 reaches 0x8000 after seven shifts, and the eighth
// gives 0x1021.
constexpr std::array<uint16_t, 256> MakeByteTable() {
    std::array<uint16_t, 256> table{};
    for (int i = 0; i < 256; ++i) {
        uint16_t crc = static_cast<uint16_t>(i << 8);
        for (int bit = 0; bit < 8; ++bit) {
            // The casts are needed because the shift is done in int. Only the bit that leaves the
            // top of the 16-bit register decides whether the polynomial is XORed in.
            crc =
                (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x1021) : static_cast<uint16_t>(crc << 1);
        }
        table[i] = crc;
    }
    return table;
}
// constexpr, so the table is built at compile time and building it costs nothing in the timed
// loops.
constexpr std::array<uint16_t, 256> kByteTable = MakeByteTable();

// Starts at 0 with no final XOR, a whole byte per step. From 0, the byte 0x01 gives index 1 and so
// crc 0x1021, the same as the table entry.
uint16_t ByteTableCrc16(const uint8_t* data, size_t count) {
    uint16_t crc = 0;
    for (size_t i = 0; i < count; ++i) {
        // The high byte of the register is XORed with the input byte to pick the entry, and the
        // remaining low byte moves up.
        crc = static_cast<uint16_t>((crc << 8) ^ kByteTable[((crc >> 8) ^ data[i]) & 0xFF]);
    }
    return crc;
}

std::vector<uint8_t> RandomBytes(size_t count, uint32_t seed) {
    // A fixed seed gives the same bytes on every run, so results of separate runs measure the same
    // data.
    std::mt19937 rng(seed);
    std::vector<uint8_t> bytes(count);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(rng());
    return bytes;
}

// Back-to-back sealed base replies, as a controller answering every request would send them.
std::vector<uint8_t> ReplyStream(size_t frames) {
    std::vector<uint8_t> stream;
    std::mt19937 rng(7);
    for (size_t f = 0; f < frames; ++f) {
        // 4 header bytes, 48 random payload bytes and 2 CRC bytes make 54 bytes, the frame length
        // later given to FrameSync. The fourth byte alternates between the two values from frame
        // to frame.
        std::vector<uint8_t> frame = {0x5A, 0xEC, 0x00, static_cast<uint8_t>(f % 2 ? 0x22 : 0x21)};
        for (int i = 0; i < 48; ++i) frame.push_back(static_cast<uint8_t>(rng()));
        // The CRC covers the first 52 bytes and is appended high byte first.
        const uint16_t crc = kivrel::link::FrameCrc16(frame.data(), frame.size());
        frame.push_back(static_cast<uint8_t>(crc >> 8));
        frame.push_back(static_cast<uint8_t>(crc));
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    return stream;
}

// Counts frames instead of queueing them. DoNotOptimize keeps the by-value copy of each frame from
// being optimized away.
class DroppingPoster : public kivrel::platform::window::IMessagePoster {
public:
    void PostMessage(uint32_t /*message*/, std::vector<uint8_t> frame) override {
        benchmark::DoNotOptimize(frame.data());
        ++posted;
    }
    size_t posted = 0;
};

// Both CRC forms must agree before their speeds mean anything.
bool CrcFormsAgree() {
    // Lengths run from 1 to 1 + 63 × 37 = 2332 bytes, so lengths that are not multiples of any
    // table width are covered.
    for (uint32_t seed = 0; seed < 64; ++seed) {
        const std::vector<uint8_t> data = RandomBytes(1 + seed * 37, seed);
        if (kivrel::link::FrameCrc16(data.data(), data.size()) != ByteTableCrc16(data.data(), data.size()))
            return false;
    }
    // 0x31C3 is the published CRC-16/XMODEM check value for "123456789".
    const uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    return ByteTableCrc16(check, sizeof check) == 0x31C3 &&
           kivrel::link::FrameCrc16(check, sizeof check) == 0x31C3;
}

void BM_FrameCrc16Nibble(benchmark::State& state) {
    // Both CRC benchmarks use seed 1, so they hash the same bytes. The lengths 54 and 4096 are one
    // frame and one full read.
    const std::vector<uint8_t> data = RandomBytes(static_cast<size_t>(state.range(0)), 1);
    for (auto _ : state) benchmark::DoNotOptimize(kivrel::link::FrameCrc16(data.data(), data.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_FrameCrc16Nibble)->Arg(54)->Arg(4096);

void BM_Crc16ByteTable(benchmark::State& state) {
    const std::vector<uint8_t> data = RandomBytes(static_cast<size_t>(state.range(0)), 1);
    for (auto _ : state) benchmark::DoNotOptimize(ByteTableCrc16(data.data(), data.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Crc16ByteTable)->Arg(54)->Arg(4096);

// Line noise without sync pairs in 4096-byte reads: the synchronizer's hunting path.
void BM_FeedNoiseNoopPoster(benchmark::State& state) {
    // Clearing every 0x5A removes the first sync byte, so no frame can begin.
    std::vector<uint8_t> chunk = RandomBytes(4096, 3);
    for (uint8_t& b : chunk) {
        if (b == 0x5A) b = 0x00;
    }
    DroppingPoster poster;
    kivrel::link::FrameSync sync(0x5A, 0xEC, 54, poster);
    // The same chunk is fed again on each iteration, and the synchronizer keeps its state from one
    // iteration to the next.
    for (auto _ : state) sync.Feed(chunk.data(), static_cast<uint32_t>(chunk.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(chunk.size()));
    if (poster.posted != 0) state.SkipWithError("noise produced a frame");
}
BENCHMARK(BM_FeedNoiseNoopPoster);

// Valid 54-byte replies in reads of the given size; every frame is copied and handed over.
void BM_FeedFramesDroppingPoster(benchmark::State& state) {
    // 4096 frames × 54 bytes = 221184 bytes, which is exactly 54 reads of 4096.
    const std::vector<uint8_t> stream = ReplyStream(4096);
    const size_t chunk = static_cast<size_t>(state.range(0));
    DroppingPoster poster;
    kivrel::link::FrameSync sync(0x5A, 0xEC, 54, poster);
    for (auto _ : state) {
        // Reads of 54 bytes line up with frame boundaries. 4096-byte reads split frames across
        // calls, because 4096 is not a multiple of 54.
        for (size_t pos = 0; pos < stream.size(); pos += chunk) {
            sync.Feed(stream.data() + pos, static_cast<uint32_t>(std::min(chunk, stream.size() - pos)));
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(stream.size()));
    // kIsRate divides the total count by the elapsed time, so the counter is reported as frames
    // per second.
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(poster.posted), benchmark::Counter::kIsRate);
    // Exactly 4096 frames are expected per pass over the stream. Any shortfall marks the run as
    // failed.
    if (poster.posted != static_cast<size_t>(state.iterations()) * 4096) state.SkipWithError("frames lost");
}
BENCHMARK(BM_FeedFramesDroppingPoster)->Arg(54)->Arg(4096);

// The same stream through the thread-safe queue, drained after each read as a window would.
void BM_FeedFramesQueuedPoster(benchmark::State& state) {
    const std::vector<uint8_t> stream = ReplyStream(4096);
    constexpr size_t kChunk = 4096;
    kivrel::platform::window::QueuedMessagePoster poster;
    kivrel::link::FrameSync sync(0x5A, 0xEC, 54, poster);
    size_t taken = 0;
    for (auto _ : state) {
        for (size_t pos = 0; pos < stream.size(); pos += kChunk) {
            sync.Feed(stream.data() + pos, static_cast<uint32_t>(std::min(kChunk, stream.size() - pos)));
            // Takes frames until none are left, so the queue is empty before the next read.
            while (auto frame = poster.TryTakeMessage()) {
                benchmark::DoNotOptimize(frame->block.data());
                ++taken;
            }
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(stream.size()));
    if (taken != static_cast<size_t>(state.iterations()) * 4096) state.SkipWithError("frames lost");
}
BENCHMARK(BM_FeedFramesQueuedPoster);

}  // namespace

int main(int argc, char** argv) {
    // The check runs before any benchmark, and the program exits with failure if the two forms
    // disagree.
    if (!CrcFormsAgree()) {
        std::fprintf(stderr, "the nibble-table and byte-table CRC forms disagree\n");
        return EXIT_FAILURE;
    }
    std::printf("CRC check: nibble table and 256-entry table agree (\"123456789\" -> 0x31C3)\n");
    // Initialize removes the flags that the library recognizes from argv. Anything left over is
    // reported and ends the run.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return EXIT_FAILURE;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return EXIT_SUCCESS;
}

// The received byte stream of either device: cut into frames whole and in random chunks alike,
// every frame of the right length behind its sync pair, and a reply decoded exactly when its CRC
// (computed bit by bit, independently of the program's table) holds.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <vector>

#include "base/core/BaseProtocol.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/RecordedFrames.h"
#include "link/FrameSync.h"
#include "rover/core/RoverProtocol.h"
#include "tests/support/TestFrames.h"

namespace kivrel::fuzz {

namespace {

// The sync pair that starts a frame and the whole frame length; these pick which device's stream
// is cut.
struct Device {
    uint8_t sync1;
    uint8_t sync2;
    size_t length;
};

void CheckDecoded(const Device& device, const std::vector<uint8_t>& frame) {
    // The test helper's own CRC, taken over the whole frame including its stored CRC, comes to 0
    // for a frame whose CRC holds.
    const bool crcGood = tests::support::test_frames::BitwiseCrc16(frame.data(), frame.size()) == 0;
    // The device is told apart by its first sync byte alone. Anything other than the base's goes
    // down the rover path.
    if (device.sync1 == base::core::kBaseReplySync1) {
        base::core::BaseReply reply;
        // The decoder must accept exactly the frames whose CRC holds, and refuse every other one.
        FUZZ_CHECK(base::core::DecodeBaseReply(frame.data(), reply) == crcGood);
        if (crcGood) {
            // The result and the page echo must come straight from bytes 2 and 3, just after the
            // sync pair.
            FUZZ_CHECK(reply.result == frame[2] && reply.pageEcho == frame[3]);
            // The page decoders and text look-ups run on any payload that passes the CRC. Their
            // results are discarded, so only crashes or sanitizer faults count.
            const base::core::BaseStatusPage1 page1 = base::core::DecodeStatusPage1(reply.payload);
            (void)base::core::BaseErrorText(page1.errMaster, page1.errSlave);
            (void)base::core::ButtonStateText(page1.buttons);
            (void)base::core::DecodeStatusPage2(reply.payload);
            (void)base::core::BaseCommandResultText(reply.result);
        }
    } else {
        rover::core::RoverReply reply;
        FUZZ_CHECK(rover::core::DecodeRoverReply(frame.data(), reply) == crcGood);
        if (crcGood) {
            FUZZ_CHECK(reply.result == frame[2] && reply.pageEcho == frame[3]);
            (void)rover::core::DecodeRoverParams(reply.payload);
            (void)rover::core::RoverErrorText(rover::core::DecodeRoverStatus(reply.payload).errCode);
            (void)rover::core::RoverCommandResultText(reply.result);
        }
    }
}

int TestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    // The first input bit picks the device.
    const Device device =
        input.ConsumeBool()
            ? Device{rover::core::kRoverReplySync1, rover::core::kRoverReplySync2,
                     rover::core::kRoverFrameLength}
            : Device{base::core::kBaseReplySync1, base::core::kBaseReplySync2, base::core::kBaseReplyLength};
    // The seed is taken before the stream, so the stream is every byte that remains.
    uint32_t chunkSeed = input.ConsumeIntegral<uint32_t>();
    const std::vector<uint8_t> stream = input.ConsumeRemainingBytes<uint8_t>();

    RecordedFrames whole;
    link::FrameSync wholeSync(device.sync1, device.sync2, device.length, whole);
    // The reference cut: the whole stream in one Feed call.
    wholeSync.Feed(stream.data(), static_cast<uint32_t>(stream.size()));

    // Chunks as reads of a serial port return them: any size, empty reads included.
    RecordedFrames chunked;
    link::FrameSync chunkSync(device.sync1, device.sync2, device.length, chunked);
    for (size_t pos = 0; pos < stream.size();) {
        // A linear congruential step. The uint32_t arithmetic wraps modulo 2^32, so the same input
        // always gives the same chunks.
        chunkSeed = chunkSeed * 1103515245u + 12345u;
        // The chunk size runs from 0 to twice the frame length: 0 is an empty read, and a chunk
        // can span two frames. The min stops it at the stream's end.
        const size_t chunk =
            std::min<size_t>((chunkSeed >> 16) % (2 * device.length + 1), stream.size() - pos);
        // The static Receive takes the sync object as a pointer, as a read callback would.
        link::FrameSync::Receive(&chunkSync, stream.data() + pos, static_cast<uint32_t>(chunk));
        pos += chunk;
    }
    // Framing must not depend on how the bytes were split. The frames and the state left partway
    // through a frame must both match.
    FUZZ_CHECK(whole.frames == chunked.frames);
    FUZZ_CHECK(wholeSync.CurrentState() == chunkSync.CurrentState());

    for (const std::vector<uint8_t>& frame : whole.frames) {
        // Every posted frame has the device's full length and begins with its sync pair.
        FUZZ_CHECK(frame.size() == device.length);
        FUZZ_CHECK(frame[0] == device.sync1 && frame[1] == device.sync2);
        CheckDecoded(device, frame);
    }
    return 0;
}

}  // namespace

}  // namespace kivrel::fuzz

// The libFuzzer entry point, forwarded into the anonymous namespace.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return kivrel::fuzz::TestOneInput(data, size);
}

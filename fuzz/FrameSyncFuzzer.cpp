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

namespace {

struct Device {
    uint8_t sync1;
    uint8_t sync2;
    size_t length;
};

void CheckDecoded(const Device& device, const std::vector<uint8_t>& frame) {
    const bool crcGood = kivrel::tests::support::test_frames::BitwiseCrc16(frame.data(), frame.size()) == 0;
    if (device.sync1 == kivrel::base::core::kBaseReplySync1) {
        kivrel::base::core::BaseReply reply;
        FUZZ_CHECK(kivrel::base::core::DecodeBaseReply(frame.data(), reply) == crcGood);
        if (crcGood) {
            FUZZ_CHECK(reply.result == frame[2] && reply.pageEcho == frame[3]);
            const kivrel::base::core::BaseStatusPage1 page1 =
                kivrel::base::core::DecodeStatusPage1(reply.payload);
            (void)kivrel::base::core::BaseErrorText(page1.errMaster, page1.errSlave);
            (void)kivrel::base::core::ButtonStateText(page1.buttons);
            (void)kivrel::base::core::DecodeStatusPage2(reply.payload);
            (void)kivrel::base::core::BaseCommandResultText(reply.result);
        }
    } else {
        kivrel::rover::core::RoverReply reply;
        FUZZ_CHECK(kivrel::rover::core::DecodeRoverReply(frame.data(), reply) == crcGood);
        if (crcGood) {
            FUZZ_CHECK(reply.result == frame[2] && reply.pageEcho == frame[3]);
            (void)kivrel::rover::core::DecodeRoverParams(reply.payload);
            (void)kivrel::rover::core::RoverErrorText(
                kivrel::rover::core::DecodeRoverStatus(reply.payload).errCode);
            (void)kivrel::rover::core::RoverCommandResultText(reply.result);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const Device device =
        input.ConsumeBool()
            ? Device{kivrel::rover::core::kRoverReplySync1, kivrel::rover::core::kRoverReplySync2,
                     kivrel::rover::core::kRoverFrameLength}
            : Device{kivrel::base::core::kBaseReplySync1, kivrel::base::core::kBaseReplySync2,
                     kivrel::base::core::kBaseReplyLength};
    uint32_t chunkSeed = input.ConsumeIntegral<uint32_t>();
    const std::vector<uint8_t> stream = input.ConsumeRemainingBytes<uint8_t>();

    kivrel::fuzz::RecordedFrames whole;
    kivrel::link::FrameSync wholeSync(device.sync1, device.sync2, device.length, whole);
    wholeSync.Feed(stream.data(), static_cast<uint32_t>(stream.size()));

    // Chunks as reads of a serial port return them: any size, empty reads included.
    kivrel::fuzz::RecordedFrames chunked;
    kivrel::link::FrameSync chunkSync(device.sync1, device.sync2, device.length, chunked);
    for (size_t pos = 0; pos < stream.size();) {
        chunkSeed = chunkSeed * 1103515245u + 12345u;
        const size_t chunk =
            std::min<size_t>((chunkSeed >> 16) % (2 * device.length + 1), stream.size() - pos);
        kivrel::link::FrameSync::Receive(&chunkSync, stream.data() + pos, static_cast<uint32_t>(chunk));
        pos += chunk;
    }
    FUZZ_CHECK(whole.frames == chunked.frames);
    FUZZ_CHECK(wholeSync.CurrentState() == chunkSync.CurrentState());

    for (const std::vector<uint8_t>& frame : whole.frames) {
        FUZZ_CHECK(frame.size() == device.length);
        FUZZ_CHECK(frame[0] == device.sync1 && frame[1] == device.sync2);
        CheckDecoded(device, frame);
    }
    return 0;
}

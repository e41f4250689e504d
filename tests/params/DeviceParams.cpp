/*
 * Moves parameter sets into and out of a simulated device's stored pages through the
 * configurators' own page codecs. A remote controller's set is spread over pages 1 to 4, each
 * encoded by its number. A rover's set is one page, cut out of a full write-parameters request
 * frame so that it holds the bytes that frame carries.
 */
#include "tests/params/DeviceParams.h"

#include <algorithm>
#include <array>

#include "base/core/BaseParamPages.h"
#include "rover/core/RoverProtocol.h"

namespace kivrel::params {

namespace {

// Request frame bytes 4-12 carry the rover's parameter page.
constexpr size_t kRoverPageStart = 4;

}  // namespace

void StoreInDevice(sim::serve::SimulatedDevice& device, const base::core::BaseParamSet& set) {
    for (int n = 1; n <= 4; ++n) {
        sim::devices::SimBaseDevice::Page page{};
        base::core::EncodeParamPage(static_cast<uint8_t>(n), set, page.data());
        device.Base()->SetParamPage(n, page);
    }
}

void StoreInDevice(sim::serve::SimulatedDevice& device, const rover::core::RoverParams& params) {
    rover::core::RoverRequestFrame frame{};
    rover::core::EncodeRoverRequest(frame, rover::core::ROVER_CMD_NONE, rover::core::ROVER_PAGE_WRITE_PARAMS,
                                    params);
    sim::devices::SimRoverDevice::Page page{};
    // Takes page.size() bytes starting at frame byte 4; the frame must be at least 4 + page.size()
    // bytes long.
    std::copy_n(frame.begin() + kRoverPageStart, page.size(), page.begin());
    device.Rover()->SetParamPage(page);
}

base::core::BaseParamSet BaseSetIn(sim::serve::SimulatedDevice& device) {
    base::core::BaseParamSet set;
    for (int n = 1; n <= 4; ++n) {
        const sim::devices::SimBaseDevice::Page stored = device.Base()->ParamPage(n);
        std::array<uint8_t, base::core::kBasePayloadLength> payload{};
        std::copy(stored.begin(), stored.end(), payload.begin());
        // Decoded under 0x10 + n, not the n it was encoded with, so page 3 is read as 0x13.
        base::core::DecodeParamPage(static_cast<uint8_t>(0x10 + n), payload, set);
    }
    return set;
}

rover::core::RoverParams RoverParamsIn(sim::serve::SimulatedDevice& device) {
    return rover::core::DecodeRoverParams(device.Rover()->ParamPage());
}

}  // namespace kivrel::params

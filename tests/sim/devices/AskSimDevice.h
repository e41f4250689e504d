#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "sim/devices/SimDeviceLogic.h"

namespace kivrel::sim::devices {

/// The device's reply to request; a failure of the test, and no bytes, when it gives none.
inline std::vector<uint8_t> Ask(SimDeviceLogic& device, const std::vector<uint8_t>& request) {
    auto reply = device.Answer(request);
    EXPECT_TRUE(reply.has_value());
    return reply.value_or(std::vector<uint8_t>{});
}

}  // namespace kivrel::sim::devices

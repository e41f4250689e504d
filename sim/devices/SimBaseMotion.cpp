#include "sim/devices/SimBaseMotion.h"

#include <algorithm>

namespace kivrel::sim::devices {

namespace {

// A triangle wave from -1000 to 1000 and back over period steps.
int16_t Triangle(uint32_t step, uint32_t period) {
    const int32_t half = static_cast<int32_t>(period / 2);
    const int32_t t = static_cast<int32_t>(step % period);
    const int32_t rising = t < half ? t : static_cast<int32_t>(period) - t;
    return static_cast<int16_t>(-1000 + 2000 * rising / half);
}

int8_t ChannelOf(int16_t calibrated) { return static_cast<int8_t>(calibrated / 10); }

}  // namespace

void SimBaseMotion::Advance(SimBaseStatus& status) {
    ++m_step;

    // Drain 1 mV a step; once empty, sit on the charger and gain 4 mV a step until full.
    if (status.chargeMillivolts != 0) {
        status.batteryMillivolts =
            static_cast<uint16_t>(std::min<int>(status.batteryMillivolts + 4, kBatteryFull));
        if (status.batteryMillivolts >= kBatteryFull) status.chargeMillivolts = 0;
    } else if (status.batteryMillivolts > kBatteryEmpty) {
        --status.batteryMillivolts;
    } else {
        status.chargeMillivolts = kChargerMillivolts;
    }

    // The four main axes sweep out of phase; the two dials sweep slower.
    constexpr uint32_t kPeriods[6] = {200, 200, 200, 200, 400, 400};
    for (size_t axis = 0; axis < 6; ++axis) {
        const int16_t value = Triangle(m_step + static_cast<uint32_t>(axis) * 37, kPeriods[axis]);
        status.calibrated[axis] = value;
        status.raw[axis] = static_cast<int16_t>(2048 + value * 2);
    }
    // Mode 2 sticks: left stick throttle and rudder, right stick elevator and aileron.
    status.channels[0] = ChannelOf(status.calibrated[1]);
    status.channels[1] = ChannelOf(status.calibrated[2]);
    status.channels[2] = ChannelOf(status.calibrated[3]);
    status.channels[3] = ChannelOf(status.calibrated[0]);
    status.channels[4] = ChannelOf(status.calibrated[5]);
    status.channels[5] = ChannelOf(status.calibrated[4]);

    // One of the 14 shown buttons pressed at a time, the next one every 50 steps.
    status.buttons = static_cast<uint16_t>(1u << ((m_step / 50) % 14));

    if (m_step % 5 == 0) {
        const int delta = std::uniform_int_distribution<int>(-2, 2)(m_random);
        status.linkQuality = static_cast<uint8_t>(std::clamp(status.linkQuality + delta, 60, 100));
    }
}

}  // namespace kivrel::sim::devices

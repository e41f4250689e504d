#pragma once
#include "link/FrameSync.h"
#include "platform/window/QueuedMessagePoster.h"
#include "sim/devices/SimDeviceLogic.h"
#include "sim/devices/SimPortLogic.h"
#include "sim/devices/SimReplyFaults.h"

namespace kivrel::sim::devices {

// The port logic of a device that speaks frames: cuts request frames out of the byte stream and
// answers each one with the device's reply, spoilt as the faults say.
class SimFramePort : public SimPortLogic {
public:
    SimFramePort(SimDeviceLogic& device, SimReplyFaults& faults);

    void Receive(const uint8_t* bytes, size_t count, std::vector<uint8_t>& out) override;
    bool BetweenFrames() const override { return m_sync.CurrentState() == link::FrameSync::State::WaitSync1; }

private:
    SimDeviceLogic& m_device;
    SimReplyFaults& m_faults;
    platform::window::QueuedMessagePoster m_requests;
    link::FrameSync m_sync;
};

}  // namespace kivrel::sim::devices

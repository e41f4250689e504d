/*
 * Received bytes go through the frame synchronizer, which posts each complete request to
 * m_requests. Receive then drains every queued request, asks the device to answer it and appends
 * the reply as the faults spoil it.
 */
#include "sim/devices/SimFramePort.h"

namespace kivrel::sim::devices {

// m_requests is declared before m_sync, so it is built before the synchronizer is given a
// reference to it.
SimFramePort::SimFramePort(SimDeviceLogic& device, SimReplyFaults& faults)
    : m_device(device),
      m_faults(faults),
      m_sync(device.Format().requestSync1, device.Format().requestSync2, device.Format().requestLength,
             m_requests) {}

void SimFramePort::Receive(const uint8_t* bytes, size_t count, std::vector<uint8_t>& out) {
    m_sync.Feed(bytes, static_cast<uint32_t>(count));
    while (auto request = m_requests.TryTakeMessage()) {
        if (auto reply = m_device.Answer(request->block)) {
            const std::vector<uint8_t> spoilt = m_faults.Apply(std::move(*reply));
            out.insert(out.end(), spoilt.begin(), spoilt.end());
        }
    }
}

}  // namespace kivrel::sim::devices

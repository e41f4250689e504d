/*
 * Fills rover replies under the base class lock: the command result in byte 2, the page echo in
 * byte 3 and a 9-byte payload from byte 4. The command runs before the page is handled, so a
 * parameter reset and a parameter write in one frame leave the written page. The parameter page
 * and the status are shared with the accessors, which take the same mutex.
 */
#include "sim/devices/SimRoverDevice.h"

#include <algorithm>

#include "rover/core/RoverProtocol.h"

namespace kivrel::sim::devices {

namespace {

// Offset of the payload in both request and reply frames.
constexpr size_t kPayload = 4;

}  // namespace

SimRoverDevice::SimRoverDevice(uint32_t seed)
    : SimDeviceLogic(
          {rover::core::kRoverRequestSync1, rover::core::kRoverRequestSync2, rover::core::kRoverFrameLength,
           rover::core::kRoverReplySync1, rover::core::kRoverReplySync2, rover::core::kRoverFrameLength, 3},
          seed),
      m_page(DefaultParamPage()) {}

SimRoverDevice::Page SimRoverDevice::DefaultParamPage() {
    // Type 0, then the two addresses low byte first.
    return Page{0x00, 0x0B, 0x01, 0xA8, 0xC0, 0x0A, 0x01, 0xA8, 0xC0};
}

SimRoverDevice::Page SimRoverDevice::ParamPage() const {
    std::lock_guard lock(m_mutex);
    return m_page;
}

void SimRoverDevice::SetParamPage(const Page& page) {
    std::lock_guard lock(m_mutex);
    m_page = page;
}

SimRoverStatus SimRoverDevice::Status() const {
    std::lock_guard lock(m_mutex);
    return m_status;
}

void SimRoverDevice::SetStatus(const SimRoverStatus& status) {
    std::lock_guard lock(m_mutex);
    m_status = status;
}

void SimRoverDevice::SetFirmware(uint8_t version) {
    std::lock_guard lock(m_mutex);
    m_status.firmware = version;
}

uint8_t SimRoverDevice::Command(uint8_t command) {
    switch (command) {
        case rover::core::ROVER_CMD_RESET_PARAMS:
            return RunCommand(command, [&] {
                m_page = DefaultParamPage();
                return true;
            });
        case rover::core::ROVER_CMD_RESET_VIDEO:
            return RunCommand(command, [] { return true; });
        default:
            return 0;  // no command, or one the rover does not know: no result
    }
}

void SimRoverDevice::BuildReply(const std::vector<uint8_t>& request, std::vector<uint8_t>& reply) {
    const uint8_t page = request[3];
    reply[2] = Command(request[2]);
    reply[3] = page;

    Page payload{};
    if (page == rover::core::ROVER_PAGE_WRITE_PARAMS) {
        // Stored raw, without checking its bytes, and sent back so that the reply shows what was
        // kept.
        std::copy_n(request.begin() + kPayload, m_page.size(), m_page.begin());
        payload = m_page;
    } else if (page == rover::core::ROVER_PAGE_READ_PARAMS) {
        payload = m_page;
    } else if (page == rover::core::ROVER_PAGE_STATUS) {
        payload[0] = m_status.hardware;
        payload[1] = m_status.firmware;
        payload[2] = m_status.errors;
    }
    // Any other page is echoed with an empty payload.
    std::copy(payload.begin(), payload.end(), reply.begin() + kPayload);
}

}  // namespace kivrel::sim::devices

#pragma once
#include <cstdint>

namespace kivrel::rover::core {

// The rover's parameter set; fields bear the names of their parameter-file keys.
struct RoverParams {
    int32_t m_combo_radio_type = 0;  // -1 when nothing is selected
    uint32_t m_self_ip_addr = 0;
    uint32_t m_dest_ip_addr = 0;
    bool operator==(const RoverParams&) const = default;
};

}  // namespace kivrel::rover::core

#pragma once
#include "rover/core/RoverParams.h"

namespace kivrel::rover::core {

/// Calls visit(key, field) for the three keys of a parameter file in file order. Params is
/// RoverParams, const or not.
template <class Params, class Visit>
void VisitRoverParamKeys(Params& params, Visit&& visit) {
    visit("m_combo_radio_type", params.m_combo_radio_type);
    visit("m_self_ip_addr", params.m_self_ip_addr);
    visit("m_dest_ip_addr", params.m_dest_ip_addr);
}

}  // namespace kivrel::rover::core

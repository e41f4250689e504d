#include "params/RoverEngineDriver.h"

#include "configurator/core/PortOpenDiagnosis.h"
#include "platform/ports/SerialPortDiscovery.h"
#include "rover/core/RoverProtocol.h"

namespace kivrel::params {

bool RoverEngineDriver::Connect() {
    // Opening the box lists the ports present now, as a user sees them before picking one.
    m_engine.OnPortDropDown();
    for (size_t i = 0; i < m_view.portEntries.size(); ++i) {
        if (platform::ports::ComNumberFromName(m_view.portEntries[i]) != m_nComNumber) continue;
        m_view.selectedPort = static_cast<int>(i);
        m_engine.OnPortSelectionChanged();
        return PressConnect();
    }
    // The box does not offer it: the window could not pick it either.
    configurator::core::ExplainPortOpenFailure(m_nComNumber, 0);
    return false;
}

std::optional<ParamValues> RoverEngineDriver::Downloaded() const {
    const std::optional<rover::core::RoverParams> params = m_engine.DownloadedParams();
    if (!params) return std::nullopt;
    return ValuesOf(*params);
}

bool RoverEngineDriver::StartUpload(const ParamValues& values) {
    rover::core::RoverParams params;
    StoreValues(values, params);
    m_view.paramControls = params;
    m_engine.OnEnterKey();
    return m_engine.Page() == rover::core::ROVER_PAGE_WRITE_PARAMS;
}

bool RoverEngineDriver::UploadAcknowledged() const {
    return m_engine.Page() == rover::core::ROVER_PAGE_STATUS;
}

}  // namespace kivrel::params

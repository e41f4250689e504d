#include "params/BaseEngineDriver.h"

#include <string>

#include "base/core/BaseParamValidation.h"
#include "base/core/BaseProtocol.h"
#include "params/NoUsbBackend.h"

namespace kivrel::params {

namespace {

// No state of its own: one serves every engine.
NoUsbBackend& NoUsb() {
    static NoUsbBackend usb;
    return usb;
}

}  // namespace

BaseEngineDriver::BaseEngineDriver(configurator::core::HeadlessMessageLoop& loop,
                                   platform::window::IOwnerWindow& owner, const SessionOptions& options)
    : WindowDriver(loop, owner, options, NoUsb()) {}

bool BaseEngineDriver::Connect() {
    m_engine.SetConnectPort(m_nComNumber);
    return PressConnect();
}

std::optional<ParamValues> BaseEngineDriver::Downloaded() const {
    const std::optional<base::core::BaseParamSet> set = m_engine.DownloadedParamSet();
    if (!set) return std::nullopt;
    return ValuesOf(*set);
}

bool BaseEngineDriver::StartUpload(const ParamValues& values) {
    base::core::BaseParamSet set;
    StoreValues(values, set);
    // As a user would have set them: the combos, check boxes and IP controls, and the edits typed
    // as decimal text, the voltage calibration's left as the window shows it.
    m_view.controls = set;
    const std::string voltCalib = m_view.editTexts.voltCalib;
    m_view.editTexts = base::core::EditTextsOf(set, base::core::kInitialVoltCalib);
    m_view.editTexts.voltCalib = voltCalib;
    m_engine.OnEnterKey();
    return m_engine.Page() == base::core::BASE_PAGE_WRITE_GENERAL;
}

bool BaseEngineDriver::UploadAcknowledged() const {
    // The echo of the last upload page turns the engine to the status pages; nothing else can
    // while no command is pending.
    const uint8_t page = m_engine.Page();
    return page == base::core::BASE_PAGE_STATUS1 || page == base::core::BASE_PAGE_STATUS2;
}

}  // namespace kivrel::params

#pragma once
#include "base/core/BaseControlIds.h"
#include "base/core/BaseLinkEngine.h"
#include "base/core/HeadlessBaseView.h"
#include "params/WindowDriver.h"

namespace kivrel::params {

// The remote controller's engine on the headless host; its gamepad viewer has no USB bus.
class BaseEngineDriver : public WindowDriver<base::core::HeadlessBaseView, base::core::BaseLinkEngine,
                                             base::core::base_id::kConnect> {
public:
    BaseEngineDriver(configurator::core::HeadlessMessageLoop& loop, platform::window::IOwnerWindow& owner,
                     const SessionOptions& options);

    bool Connect() override;
    std::optional<ParamValues> Downloaded() const override;
    bool StartUpload(const ParamValues& values) override;
    bool UploadAcknowledged() const override;
};

}  // namespace kivrel::params

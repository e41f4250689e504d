#pragma once
#include "params/WindowDriver.h"
#include "rover/core/HeadlessRoverView.h"
#include "rover/core/RoverControlIds.h"
#include "rover/core/RoverLinkEngine.h"

namespace kivrel::params {

// The rover's engine on the headless host; its port is picked in the port box as a user would.
class RoverEngineDriver : public WindowDriver<rover::core::HeadlessRoverView, rover::core::RoverLinkEngine,
                                              rover::core::rover_id::kConnect> {
public:
    RoverEngineDriver(configurator::core::HeadlessMessageLoop& loop, platform::window::IOwnerWindow& owner,
                      const SessionOptions& options)
        : WindowDriver(loop, owner, options) {}

    bool Connect() override;
    std::optional<ParamValues> Downloaded() const override;
    bool StartUpload(const ParamValues& values) override;
    bool UploadAcknowledged() const override;
};

}  // namespace kivrel::params

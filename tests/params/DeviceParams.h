#pragma once
#include "base/core/BaseParamSet.h"
#include "rover/core/RoverParams.h"
#include "sim/serve/SimulatedDevice.h"

namespace kivrel::params {

// A simulated device's stored parameter pages as the sets they encode, both ways, through the
// configurators' own page codecs.
void StoreInDevice(sim::serve::SimulatedDevice& device, const base::core::BaseParamSet& set);
void StoreInDevice(sim::serve::SimulatedDevice& device, const rover::core::RoverParams& params);
base::core::BaseParamSet BaseSetIn(sim::serve::SimulatedDevice& device);
rover::core::RoverParams RoverParamsIn(sim::serve::SimulatedDevice& device);

}  // namespace kivrel::params

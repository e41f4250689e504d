/*
 * Turns a value set into file text by storing it in its kind's parameter structure and using that
 * kind's writer; any kind but Base is written as a rover file.
 */
#include "params/ParamFileBytes.h"

#include "base/core/BaseParamFile.h"
#include "rover/core/RoverParamFile.h"

namespace kivrel::params {

std::string ParamFileBytes(const ParamValues& values) {
    if (values.kind == DeviceKind::Base) {
        base::core::BaseParamSet set;
        StoreValues(values, set);
        return base::core::NewParamFileText(set);
    }
    rover::core::RoverParams params;
    StoreValues(values, params);
    return rover::core::NewParamFileText(params);
}

}  // namespace kivrel::params

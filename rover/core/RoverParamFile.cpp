/*
 * Connects the rover's parameter set to the shared parameter-file code. All three functions pass
 * the same key visitor, so reading, writing and new-file text all use the same three keys in the
 * same order.
 */
#include "rover/core/RoverParamFile.h"

#include "configurator/core/ParamFileFields.h"
#include "rover/core/RoverParamKeys.h"

namespace kivrel::rover::core {

namespace {

// A generic lambda, so one object serves both the const RoverParams that writing needs and the
// mutable one that reading fills.
constexpr auto kKeys = [](auto& params, auto&& visit) { VisitRoverParamKeys(params, visit); };

}  // namespace

bool ReadParamFile(const std::filesystem::path& path, RoverParams& params) {
    return configurator::core::ReadParamFields(path, params, kKeys);
}

bool WriteParamFile(const std::filesystem::path& path, const RoverParams& params) {
    return configurator::core::WriteParamFields(path, params, kKeys);
}

std::string NewParamFileText(const RoverParams& params) {
    return configurator::core::NewParamFileText(params, kKeys);
}

}  // namespace kivrel::rover::core

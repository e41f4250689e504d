/*
 * Binds the generic parameter-file read, write and new-text functions to the base set; all three
 * walk the same key list.
 */
#include "base/core/BaseParamFile.h"

#include "base/core/BaseParamKeys.h"
#include "configurator/core/ParamFileFields.h"

namespace kivrel::base::core {

namespace {

// Generic, so one object visits both the const set of writing and the mutable set of reading.
constexpr auto kKeys = [](auto& set, auto&& visit) { VisitBaseParamKeys(set, visit); };

}  // namespace

bool ReadParamFile(const std::filesystem::path& path, BaseParamSet& set) {
    return configurator::core::ReadParamFields(path, set, kKeys);
}

bool WriteParamFile(const std::filesystem::path& path, const BaseParamSet& set) {
    return configurator::core::WriteParamFields(path, set, kKeys);
}

std::string NewParamFileText(const BaseParamSet& set) {
    return configurator::core::NewParamFileText(set, kKeys);
}

}  // namespace kivrel::base::core

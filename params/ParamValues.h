#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/core/BaseParamSet.h"
#include "params/DeviceKind.h"
#include "rover/core/RoverParams.h"

namespace kivrel::params {

// One key of a device kind's parameter files.
struct ParamKey {
    std::string name;      // as the files write it: "m_edit_sbus_ch_trim_pct[3]"
    bool address = false;  // an IP address: unsigned, written as hexadecimal
};

/// The keys of a kind in file order, as the configurators' file readers and writers name them.
const std::vector<ParamKey>& ParamKeys(DeviceKind kind);
/// The index of a key, matched as the files match names (case and surrounding blanks do not
/// count); nothing when the kind has no such key.
std::optional<size_t> ParamKeyIndex(DeviceKind kind, std::string_view name);

// A device kind's parameters key by key, as numbers: what a device reported or a file holds.
struct ParamValues {
    DeviceKind kind = DeviceKind::Base;
    std::vector<std::optional<int64_t>> values;  // by key index; nothing for a key a file lacks

    bool operator==(const ParamValues&) const = default;
};

/// Every key of kind, none of them held.
ParamValues NoValues(DeviceKind kind);

ParamValues ValuesOf(const base::core::BaseParamSet& set);
ParamValues ValuesOf(const rover::core::RoverParams& params);
/// The held keys into their fields; the other fields keep what they hold.
void StoreValues(const ParamValues& values, base::core::BaseParamSet& set);
void StoreValues(const ParamValues& values, rover::core::RoverParams& params);

/// values with every key that changes holds replaced by its value there (same kind).
ParamValues Overlay(const ParamValues& values, const ParamValues& changes);

}  // namespace kivrel::params

#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "params/ParamValues.h"

namespace kivrel::params {

// One key whose values differ; nothing on a side whose file lacks the key.
struct ParamDifference {
    size_t index = 0;
    std::optional<int64_t> from;
    std::optional<int64_t> to;

    bool operator==(const ParamDifference&) const = default;
};

/// The keys whose values differ between two sets of one kind, in file order, which groups the
/// channel keys by channel. A key held on one side only differs.
std::vector<ParamDifference> Differences(const ParamValues& from, const ParamValues& to);

/// One line per difference, "key: old -> new", addresses as dotted quads, "(absent)" for a key a
/// file lacks; nothing when there is none.
std::string DiffText(DeviceKind kind, const std::vector<ParamDifference>& differences);
/// A JSON array with one object per difference: "key", "channel" for a channel key, "old" and
/// "new" (numbers, an address as a dotted-quad string, null for a key a file lacks).
std::string DiffJson(DeviceKind kind, const std::vector<ParamDifference>& differences);

}  // namespace kivrel::params

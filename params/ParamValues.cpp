/*
 * Builds each device kind's key list and values from its parameter struct. VisitKeys hands every
 * key name and field to a visitor in file order. KeysOf, Values and Store all walk that same
 * order, so key index i always names the same field. ParamKeys caches the lists per kind,
 * ParamKeyIndex finds a name as the files match it, and Overlay merges two value sets index by
 * index.
 */
#include "params/ParamValues.h"

#include <algorithm>
#include <type_traits>

#include "base/core/BaseParamKeys.h"
#include "platform/profile/ProfileDocument.h"
#include "rover/core/RoverParamKeys.h"

namespace kivrel::params {

namespace {

template <class Field>
constexpr bool kIsAddress = std::is_same_v<std::remove_cvref_t<Field>, uint32_t>;

// visit(key, field) for every key of the kind's set, in file order.
template <class Set, class Visit>
void VisitKeys(Set& set, Visit&& visit) {
    // Const is removed so that both a const and a non-const base set pick the base visitor.
    if constexpr (std::is_same_v<std::remove_const_t<Set>, base::core::BaseParamSet>) {
        base::core::VisitBaseParamKeys(set, visit);
    } else {
        rover::core::VisitRoverParamKeys(set, visit);
    }
}

template <class Set>
std::vector<ParamKey> KeysOf() {
    std::vector<ParamKey> keys;
    // A default set, used only for its key names and field types.
    const Set set{};
    VisitKeys(set, [&](const std::string& key, const auto& field) {
        keys.push_back({key, kIsAddress<decltype(field)>});
    });
    return keys;
}

template <class Set>
ParamValues Values(DeviceKind kind, const Set& set) {
    ParamValues values{kind, {}};
    VisitKeys(set,
              [&](const std::string&, const auto& field) { values.values.emplace_back(int64_t{field}); });
    return values;
}

template <class Set>
void Store(const ParamValues& values, Set& set) {
    size_t index = 0;
    VisitKeys(set, [&](const std::string&, auto& field) {
        // at() throws if values has fewer entries than the set has keys. A key with no value is
        // skipped, so its field keeps what it holds.
        const std::optional<int64_t>& value = values.values.at(index++);
        if (value) field = static_cast<std::remove_reference_t<decltype(field)>>(*value);
    });
}

}  // namespace

const std::vector<ParamKey>& ParamKeys(DeviceKind kind) {
    static const std::vector<ParamKey> base = KeysOf<base::core::BaseParamSet>();
    static const std::vector<ParamKey> rover = KeysOf<rover::core::RoverParams>();
    return kind == DeviceKind::Base ? base : rover;
}

std::optional<size_t> ParamKeyIndex(DeviceKind kind, std::string_view name) {
    // Both sides are folded, so case and surrounding blanks do not count; the first match in file
    // order is taken.
    const std::string folded = platform::profile::FoldedProfileName(name);
    const std::vector<ParamKey>& keys = ParamKeys(kind);
    const auto found = std::find_if(keys.begin(), keys.end(), [&](const ParamKey& key) {
        return platform::profile::FoldedProfileName(key.name) == folded;
    });
    if (found == keys.end()) return std::nullopt;
    return static_cast<size_t>(found - keys.begin());
}

ParamValues NoValues(DeviceKind kind) {
    // One empty entry per key of the kind.
    return {kind, std::vector<std::optional<int64_t>>(ParamKeys(kind).size())};
}

ParamValues ValuesOf(const base::core::BaseParamSet& set) { return Values(DeviceKind::Base, set); }

ParamValues ValuesOf(const rover::core::RoverParams& params) { return Values(DeviceKind::Rover, params); }

void StoreValues(const ParamValues& values, base::core::BaseParamSet& set) { Store(values, set); }

void StoreValues(const ParamValues& values, rover::core::RoverParams& params) { Store(values, params); }

ParamValues Overlay(const ParamValues& values, const ParamValues& changes) {
    ParamValues result = values;
    // Stops at the shorter of the two; the result keeps the kind of values.
    for (size_t i = 0; i < result.values.size() && i < changes.values.size(); ++i) {
        if (changes.values[i]) result.values[i] = changes.values[i];
    }
    return result;
}

}  // namespace kivrel::params

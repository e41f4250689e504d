#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "params/DeviceKind.h"

namespace kivrel::params {

// What a parameter means for people, and the values that the window would upload as they stand.
struct ParamMeaning {
    enum class Kind {
        Items,    // an index into items (a combo box)
        Flag,     // 0 or 1 (a check box)
        Number,   // a number in unit (an edit)
        Address,  // a packed IP address
    };

    std::string name;  // "stick mode", "channel 03 trim"
    Kind kind = Kind::Number;
    std::vector<std::string> items;  // Items: the text of each index
    std::string unit;                // Number: "%" or "baud"
    int channel = -1;                // the output channel of a channel key, else -1
    int64_t low = 0;                 // the window uploads low to high unchanged
    int64_t high = 0;
};

/// The meaning of key index of kind (see ParamKeys).
const ParamMeaning& MeaningOf(DeviceKind kind, size_t index);

/// A value as the files and the diff write it: decimal, an address as a dotted quad.
std::string ValueText(const ParamMeaning& meaning, int64_t value);
/// A value in JSON: a number, an address as a dotted-quad string, null for nothing.
std::string ValueJson(const ParamMeaning& meaning, const std::optional<int64_t>& value);
/// The members that name key index of kind in a JSON object: "key", and "channel" for a channel key.
std::string KeyJsonMembers(DeviceKind kind, size_t index);
/// What a value means: the item's text, "yes" or "no", the number and its unit, or the address;
/// a value the window could not show is said to be one.
std::string ValueMeaning(const ParamMeaning& meaning, int64_t value);

}  // namespace kivrel::params

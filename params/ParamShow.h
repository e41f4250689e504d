#pragma once
#include <string>

#include "params/ParamValues.h"

namespace kivrel::params {

/// Every key in file order, a line each: the key, its value (an address as a dotted quad) and what
/// it means; a key a file lacks says so.
std::string ShowText(const ParamValues& values);

/// A JSON array with one object per key: "key", "channel" for a channel key, "name" (what it is),
/// "value" (a number, an address as a dotted-quad string, null for a key a file lacks), and
/// "item" (the text of a combo box index, "yes" or "no" for a check box) or "unit".
std::string ShowJson(const ParamValues& values);

}  // namespace kivrel::params

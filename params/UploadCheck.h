#pragma once
#include <string>
#include <vector>

#include "params/ParamValues.h"

namespace kivrel::params {

/// The held values that the window would not upload as they stand, one line each naming the key,
/// the value and the values allowed: channel edits outside the validating data exchange's bounds,
/// and what the window's controls cannot hold, so would change before sending (a combo box index
/// that names no item, a check box other than 0 or 1). Empty when the window takes them all.
std::vector<std::string> ValuesTheWindowRefuses(const ParamValues& values);

}  // namespace kivrel::params

#pragma once
#include <string>

#include "params/ParamValues.h"

namespace kivrel::params {

/// The parameter file of a whole set, byte for byte as the windows' writer makes a new one (the
/// backup before a firmware upgrade is one).
std::string ParamFileBytes(const ParamValues& values);

}  // namespace kivrel::params

#pragma once
#include "base/core/BaseParamSet.h"
#include "rover/core/RoverParams.h"

namespace kivrel::tests::support {

// One parameter set per program with a distinct value in every field, inside the fields' ranges
// and item lists, so that a misplaced or dropped value shows wherever a set travels.
namespace test_sets {

/// Channel i: source i, reverse i % 2, travel 100 + i and 150 - i, trim i - 8, failsafe flag on
/// every third channel from 0 with value -150 + 20 i; general fields 1, 2, 3, 1, 0, 115200, 57600,
/// radio type 1, addresses 192.168.1.10 and 192.168.1.20.
base::core::BaseParamSet DistinctBaseParamSet();

/// Radio type 1, addresses 192.168.1.10 and 192.168.1.20.
rover::core::RoverParams DistinctRoverParams();

}  // namespace test_sets

}  // namespace kivrel::tests::support

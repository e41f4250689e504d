#pragma once
#include <string>
#include <vector>

namespace kivrel::sim::cli {

/// A whole command-line value as an integer, decimal or 0x-prefixed hex, within [min, max].
bool ParseSimInteger(const std::string& text, long long min, long long max, long long& value);

/// args[i] is a switch that takes a value: steps i to the value and gives it. False with a reason
/// when args[i] is no switch or the value is missing.
bool TakeSimSwitchValue(const std::vector<std::string>& args, size_t& i, std::string& value,
                        std::string& error);

}  // namespace kivrel::sim::cli

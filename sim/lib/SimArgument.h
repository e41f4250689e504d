#pragma once
#include <string>

/// A whole command-line value as an integer, decimal or 0x-prefixed hex, within [min, max].
bool ParseSimInteger(const std::string& text, long long min, long long max, long long& value);

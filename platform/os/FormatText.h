#pragma once
#include <string>

namespace kivrel::platform::os {

// printf-style formatting into a std::string, the stand-in for the class library's string Format.

std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace kivrel::platform::os

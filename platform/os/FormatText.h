#pragma once
#include <string>

// printf-style formatting into a std::string, the stand-in for the class library's string Format.
namespace platform {

std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace platform

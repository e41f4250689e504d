#include "platform/os/FormatText.h"

#include <cstdarg>
#include <cstdio>

namespace kivrel::platform::os {

std::string FormatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    std::string text;
    if (length > 0) {
        text.resize(static_cast<size_t>(length));
        // C++17 strings own the terminating byte, so writing length + 1 bytes is in bounds.
        std::vsnprintf(text.data(), text.size() + 1, format, args);
    }
    va_end(args);
    return text;
}

}  // namespace kivrel::platform::os

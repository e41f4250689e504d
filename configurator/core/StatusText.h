#pragma once
#include <string>

#include "platform/window/ColorRef.h"

// One line of the status line: its colour and text.
struct StatusText {
    ColorRef color = kColorBlack;
    std::string text;
    bool operator==(const StatusText&) const = default;
};

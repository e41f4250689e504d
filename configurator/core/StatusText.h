#pragma once
#include <string>

#include "platform/window/ColorRef.h"

namespace kivrel::configurator::core {

// One line of the status line: its colour and text.
struct StatusText {
    platform::window::ColorRef color = platform::window::kColorBlack;
    std::string text;
    bool operator==(const StatusText&) const = default;
};

}  // namespace kivrel::configurator::core

#pragma once
#include <string>
#include <string_view>

namespace kivrel::platform::ports {

/// A USB vendor or product id as the programs compare it: 4 lower-case hex digits. Takes one to
/// four hex digits of either case (an optional "0x" and surrounding white space allowed) and pads
/// them with zeros; anything else gives empty text, which never matches a setting.
std::string NormalizeUsbId(std::string_view text);

}  // namespace kivrel::platform::ports

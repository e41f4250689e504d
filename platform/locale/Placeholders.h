#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

namespace kivrel::platform::locale {

/// text with each "%1" to "%9" replaced by the value of that number; a placeholder without a value
/// stays, a value without a placeholder is left out. Word order belongs to the translation, and a
/// translation from a catalogue file can never make the formatting fail, as a printf format could.
std::string FillPlaceholders(std::string_view text, std::initializer_list<std::string_view> values);

}  // namespace kivrel::platform::locale

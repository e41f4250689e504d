#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace kivrel::params {

/// text as a quoted JSON string: quotes, backslashes and control characters escaped, UTF-8 as is.
std::string JsonString(std::string_view text);
/// A JSON array of the members' objects, one object a line: "[\n  {m1},\n  {m2}\n]\n", "[]\n" for none.
std::string JsonObjectLines(const std::vector<std::string>& members);

}  // namespace kivrel::params

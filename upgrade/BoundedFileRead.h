#pragma once
#include <cstddef>
#include <string>

namespace kivrel::upgrade {

/// Any thread. Every byte of the file at path, when it holds at most maxBytes; false with error
/// saying why not: "cannot read PATH: " and the system's reason, or "PATH: too large for " what
/// " (more than N bytes)".
bool ReadFileUpTo(const std::string& path, size_t maxBytes, const std::string& what, std::string& bytes,
                  std::string& error);

}  // namespace kivrel::upgrade

#pragma once
#include <string>

namespace kivrel::sim::serve {

/// Whether this process runs under umockdev's preload library.
bool IsUmockdevPreloaded();

/// Makes this program run under umockdev's preload library: true when it already does; else
/// starts it again (/proc/self/exe with argv) under it, with AddressSanitizer told to accept it,
/// and returns false only when that fails, with the reason in error. A second start that still
/// lacks the library fails instead of looping. Main thread, before any other thread starts.
bool RunUnderUmockdevPreload(char** argv, std::string& error);

}  // namespace kivrel::sim::serve

#pragma once
#include <string>

namespace kivrel::platform::os {

/// Any thread. The system's text for an errno value in US English, whatever language the desktop
/// asks for: the error boxes quote the system in English.
std::string EnglishSystemErrorText(int error);

}  // namespace kivrel::platform::os

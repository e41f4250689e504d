#pragma once

namespace kivrel::link {

// The error box of the serial port, shared by both programs.
namespace link_text {

inline constexpr char kErrorBoxCaption[] = "Application Error";
// printf format: the failed call's name, then the system's text for the error.
inline constexpr char kErrorBoxFormat[] = "%s Failed with the following error:\r\n%s";

}  // namespace link_text

}  // namespace kivrel::link

#pragma once

namespace kivrel::commandline {

/// The project's version, which every tool's --version prints.
const char* ProjectVersion();

}  // namespace kivrel::commandline

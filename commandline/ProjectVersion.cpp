#include "commandline/ProjectVersion.h"

namespace kivrel::commandline {

// Defined for this file alone, so that a new version rebuilds one object and not every tool.
const char* ProjectVersion() { return KIVREL_VERSION; }

}  // namespace kivrel::commandline

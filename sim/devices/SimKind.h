#pragma once

namespace kivrel::sim::devices {

// Which device a simulator plays.
enum class SimKind { Base, Rover };

}  // namespace kivrel::sim::devices

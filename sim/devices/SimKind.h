#pragma once

// Which device a simulator plays.
enum class SimKind { Base, Rover };

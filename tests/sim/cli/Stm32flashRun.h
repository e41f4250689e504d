#pragma once
#include <optional>
#include <string>
#include <vector>

namespace kivrel::sim::cli {

// Debian's stm32flash, an independent client of the STM32 serial bootloader, run as a black box.

/// Whether /usr/bin/stm32flash can be run.
bool Stm32flashInstalled();

/// Runs stm32flash on port with the line settings a pty can carry (8N1 at 115200: parity cannot
/// be set on a pty) and args before the port. The exit code, or nothing when it did not end
/// within two minutes; everything it printed goes to output.
std::optional<int> RunStm32flash(const std::vector<std::string>& args, const std::string& port,
                                 std::string& output);

/// RunStm32flash for a run that should succeed. stm32flash waits a fixed half second for each
/// answer, which a simulator kept from the processor on a busy machine can miss; so a failed run
/// is made again, three runs at most (a fault of the simulator fails every one). Not after a run
/// that did not end. output holds what every run printed.
std::optional<int> RunStm32flashToSuccess(const std::vector<std::string>& args, const std::string& port,
                                          std::string& output);

/// size bytes of a fixed pseudo-random pattern, as a firmware image.
std::string RandomImage(size_t size, unsigned seed);

}  // namespace kivrel::sim::cli

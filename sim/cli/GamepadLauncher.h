#pragma once

namespace kivrel::sim::cli {

// `kivrel-sim gamepad ... -- PROGRAM [ARGS]`: runs PROGRAM as a child with the emulated USB
// gamepad (see GamepadLauncherOptions.h). argv is kivrel-sim's own, argv[1] being "gamepad".
// Returns PROGRAM's exit status (128 + signal when a signal ended it), 2 for a bad command line,
// 1 when the emulator cannot start and 127 when PROGRAM cannot be started. Main thread only.
int RunGamepadLauncher(int argc, char** argv);

}  // namespace kivrel::sim::cli

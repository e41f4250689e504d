#pragma once

namespace kivrel::configurator::core {

// How a program's window is being closed, which decides what its close saves.
enum class WindowCloseKind {
    CloseBox,    // the user's close request: validate (with a box for a bad value), save, stop
    Escape,      // Escape ends the dialog: stop without saving
    QuitSignal,  // SIGTERM or SIGINT: nobody may be there to answer a box, so save what is valid, stop
};

}  // namespace kivrel::configurator::core

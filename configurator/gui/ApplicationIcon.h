#pragma once
#include <QIcon>

namespace kivrel::configurator::gui {

enum class ApplicationIconKind {
    RemoteController,  // KivrelBaseMainPC
    Rover,             // KivrelRoverPC
};

/// The programs' window icon, drawn at the usual icon sizes; the platform uses it for the title
/// bar, the task bar and the minimised window.
QIcon ApplicationIcon(ApplicationIconKind kind);

}  // namespace kivrel::configurator::gui

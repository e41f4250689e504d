/*
 * Starts the rover configurator by passing its window class, its link engine, program name, icon,
 * title and parameter-file extension to the shared program runner.
 */
#include "configurator/gui/ConfiguratorProgram.h"
#include "rover/core/RoverLinkEngine.h"
#include "rover/core/RoverTexts.h"
#include "rover/gui/CKivrelRoverPCDlg.h"

int main(int argc, char** argv) {
    // The runner's result becomes the process exit code.
    return kivrel::configurator::gui::RunConfiguratorProgram<kivrel::rover::gui::CKivrelRoverPCDlg,
                                                             kivrel::rover::core::RoverLinkEngine>(
        argc, argv, "KIVRELROVERPC", kivrel::configurator::gui::ApplicationIconKind::Rover,
        kivrel::rover::core::rover_text::kWindowTitle, kivrel::rover::core::rover_text::kParamFileDefaultExt);
}

#include "configurator/gui/ConfiguratorProgram.h"
#include "rover/core/RoverLinkEngine.h"
#include "rover/core/RoverTexts.h"
#include "rover/gui/CKivrelRoverPCDlg.h"

int main(int argc, char** argv) {
    return RunConfiguratorProgram<CKivrelRoverPCDlg, RoverLinkEngine>(
        argc, argv, "KIVRELROVERPC", ApplicationIconKind::Rover, rover_text::kWindowTitle,
        rover_text::kParamFileDefaultExt);
}

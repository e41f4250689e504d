/*
 * Starts the base configurator by running the shared program start with the base dialog, its link
 * engine and its single-instance name.
 */
#include "app/ConfiguratorProgram.h"
#include "base/core/BaseLinkEngine.h"
#include "base/core/BaseTexts.h"
#include "base/gui/CKivrelBaseMainPCDlg.h"

int main(int argc, char** argv) {
    return RunConfiguratorProgram<CKivrelBaseMainPCDlg, BaseLinkEngine>(
        argc, argv, "KIVRELBASEMAINPC", ApplicationIconKind::RemoteController, base_text::kWindowTitle,
        base_text::kParamFileDefaultExt);
}

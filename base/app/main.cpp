#include "app/ConfiguratorProgram.h"
#include "base/core/BaseLinkEngine.h"
#include "base/gui/CKivrelBaseMainPCDlg.h"

int main(int argc, char** argv) {
    return RunConfiguratorProgram<CKivrelBaseMainPCDlg, BaseLinkEngine>(
        argc, argv, "KIVRELBASEMAINPC", ApplicationIconKind::RemoteController);
}

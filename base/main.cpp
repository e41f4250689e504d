#include "base/core/BaseLinkEngine.h"
#include "base/core/BaseTexts.h"
#include "base/gui/CKivrelBaseMainPCDlg.h"
#include "configurator/gui/ConfiguratorProgram.h"
#include "platform/usb/LibUsbBackend.h"

int main(int argc, char** argv) {
    const auto usb = MakeLibUsbBackend();
    return RunConfiguratorProgram<CKivrelBaseMainPCDlg, BaseLinkEngine>(
        argc, argv, "KIVRELBASEMAINPC", ApplicationIconKind::RemoteController, base_text::kWindowTitle,
        base_text::kParamFileDefaultExt, *usb);
}

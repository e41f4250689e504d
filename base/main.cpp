/*
 * Runs the base configurator: the shared configurator runner gets the dialog and link engine as
 * template arguments, plus the window title, the parameter file extension and a libusb backend.
 */
#include "base/core/BaseLinkEngine.h"
#include "base/core/BaseTexts.h"
#include "base/gui/CKivrelBaseMainPCDlg.h"
#include "configurator/gui/ConfiguratorProgram.h"
#include "platform/usb/LibUsbBackend.h"

int main(int argc, char** argv) {
    // Local to main, so the backend outlives every use of it inside the runner.
    const auto usb = kivrel::platform::usb::MakeLibUsbBackend();
    return kivrel::configurator::gui::RunConfiguratorProgram<kivrel::base::gui::CKivrelBaseMainPCDlg,
                                                             kivrel::base::core::BaseLinkEngine>(
        argc, argv, "KIVRELBASEMAINPC", kivrel::configurator::gui::ApplicationIconKind::RemoteController,
        kivrel::base::core::base_text::kWindowTitle, kivrel::base::core::base_text::kParamFileDefaultExt,
        *usb);
}

#pragma once
#include <cstdint>
#include <string>

#include "platform/window/WindowMessages.h"
#include "upgrade/IapStatusRecord.h"

namespace kivrel::tests::support {

// What the user and the upgrade library do to the firmware upgrade of Harness's engine, as the
// window forwards it. Harness holds the recording view, the folder dir and the engine.
template <class Harness>
class UpgradeActions : public Harness {
protected:
    /// Button 1031, its dialog answered with the file name in dir.
    void OpenFirmware(const std::string& name) {
        this->view.openFileAnswer = this->dir / name;
        this->engine->OnButtonClicked(1031);
    }
    void ClickUpgrade() { this->engine->OnButtonClicked(1032); }
    /// A status record of the library, as it arrives on the window thread.
    void Report(int32_t code, int32_t percent = 0) {
        this->engine->OnWindowMessage(platform::window::WM_IAP_STATUS,
                                      upgrade::iap::MakeStatusRecord(code, percent));
    }
};

}  // namespace kivrel::tests::support

#pragma once
#include <optional>

#include "params/ParamValues.h"

namespace kivrel::params {

// What the tool does with a configurator's engine, as a user does it in the window: start it,
// press connect, read what it downloaded, put a set into the controls and press Enter, and close
// the window (with Escape: the tool keeps Setting.ini as it is). Window thread.
class EngineDriver {
public:
    virtual ~EngineDriver() = default;

    /// The window's initialisation. False when its link could not start.
    virtual bool Start() = 0;
    /// Presses connect while disconnected: true when the port opened (else the cause is on stderr).
    virtual bool Connect() = 0;
    /// Presses connect while connected (also after a failed write closed the port).
    virtual void Disconnect() = 0;
    virtual bool IsPortOpen() const = 0;
    /// The device's parameters once a download since the connect has finished.
    virtual std::optional<ParamValues> Downloaded() const = 0;
    /// A whole set into the controls, then Enter: true when the upload started.
    virtual bool StartUpload(const ParamValues& values) = 0;
    /// The device acknowledged the upload's last page.
    virtual bool UploadAcknowledged() const = 0;
    /// Closes the window: stops the sender and closes the port, saving no settings.
    virtual void Close() = 0;
};

}  // namespace kivrel::params

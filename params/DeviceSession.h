#pragma once
#include <functional>
#include <memory>
#include <string>

#include "configurator/core/HeadlessMessageLoop.h"
#include "configurator/core/HeadlessOwnerWindow.h"
#include "params/DeviceKind.h"
#include "params/EngineDriver.h"
#include "params/ParamValues.h"
#include "params/SessionOptions.h"

namespace kivrel::params {

enum class SessionEnd {
    Done,
    LinkNotStarted,  // the window's sender could not start
    PortNotOpened,   // the cause is on stderr, as the windows' diagnosis words it
    NoAnswer,        // nothing within the time-out
    PortLost,        // the port closed under the link: unplugged, or a write failed
    Refused,         // the window's data exchange refused the set
    Interrupted,     // Ctrl+C
};

// One device reached through its configurator's engine on the headless host, in the calling
// thread, which becomes the window thread: the same port discovery, frames and page sequences as
// the window. The port opens at the first download and closes with the object. Messages of the
// engine's error boxes go to stderr.
class DeviceSession {
public:
    DeviceSession(DeviceKind kind, const SessionOptions& options);
    ~DeviceSession();
    DeviceSession(const DeviceSession&) = delete;
    DeviceSession& operator=(const DeviceSession&) = delete;

    /// Connects when not connected, and waits for the download that connecting starts.
    SessionEnd Download(ParamValues& values);
    /// Uploads a whole set and waits for the device to acknowledge its last page.
    SessionEnd Upload(const ParamValues& values);
    /// Disconnects and connects again, which downloads afresh: what the device holds now.
    SessionEnd Reload(ParamValues& values);

private:
    SessionEnd Await(const std::function<bool()>& done);

    const SessionOptions m_options;
    configurator::core::HeadlessMessageLoop m_loop;
    configurator::core::HeadlessOwnerWindow m_owner;
    std::unique_ptr<EngineDriver> m_driver;
    bool m_bStarted = false;
    bool m_bConnected = false;
};

/// One line for a session that did not end Done, naming the device and the time-out; exit status.
std::string SessionEndText(SessionEnd end, DeviceKind kind, const SessionOptions& options);
int SessionExitCode(SessionEnd end);

}  // namespace kivrel::params

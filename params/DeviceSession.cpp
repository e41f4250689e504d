/*
 * Drives one device through its engine driver on a headless message loop in the calling thread.
 * Download starts the link and connects on first use, and Upload fills the controls and presses
 * Enter. Each then pumps the loop in Await until its condition holds, the port closes, the
 * interrupted flag is set or the time-out passes. SessionEndText and SessionExitCode turn that
 * outcome into a message line and a process status.
 */
#include "params/DeviceSession.h"

#include <chrono>
#include <cstdio>

#include "params/BaseEngineDriver.h"
#include "params/ParamsExitCodes.h"
#include "params/RoverEngineDriver.h"

namespace kivrel::params {

namespace {

std::unique_ptr<EngineDriver> MakeDriver(DeviceKind kind, configurator::core::HeadlessMessageLoop& loop,
                                         platform::window::IOwnerWindow& owner,
                                         const SessionOptions& options) {
    // Any kind other than Base gets the rover driver.
    if (kind == DeviceKind::Base) return std::make_unique<BaseEngineDriver>(loop, owner, options);
    return std::make_unique<RoverEngineDriver>(loop, owner, options);
}

std::string Seconds(std::chrono::milliseconds span) {
    char text[32];
    // %g drops trailing zeros: a time-out of 2500 ms prints as "2.5 s", and one of 10000 ms as "10
    // s".
    std::snprintf(text, sizeof text, "%g s", std::chrono::duration<double>(span).count());
    return text;
}

}  // namespace

DeviceSession::DeviceSession(DeviceKind kind, const SessionOptions& options)
    : m_options(options), m_owner(m_loop, stderr), m_driver(MakeDriver(kind, m_loop, m_owner, options)) {}

DeviceSession::~DeviceSession() {
    // The driver is closed first, which stops the sender and the port while the loop and the owner
    // window still exist.
    m_driver->Close();
    m_loop.SetReceiver(nullptr);  // the engine goes before the loop
}

SessionEnd DeviceSession::Download(ParamValues& values) {
    // Start and connect happen once each; after a failed connect m_bConnected stays false, so the
    // next Download tries again without starting the link twice.
    if (!m_bStarted) {
        if (!m_driver->Start()) return SessionEnd::LinkNotStarted;
        m_bStarted = true;
    }
    if (!m_bConnected) {
        if (!m_driver->Connect()) return SessionEnd::PortNotOpened;
        m_bConnected = true;
    }
    const SessionEnd end = Await([this] { return m_driver->Downloaded().has_value(); });
    // Downloaded is read again after the wait, because the predicate only checks that a set
    // exists.
    if (end == SessionEnd::Done) values = *m_driver->Downloaded();
    return end;
}

SessionEnd DeviceSession::Upload(const ParamValues& values) {
    if (!m_driver->StartUpload(values)) return SessionEnd::Refused;
    return Await([this] { return m_driver->UploadAcknowledged(); });
}

SessionEnd DeviceSession::Reload(ParamValues& values) {
    // Disconnects only when connected, so a Reload after a failed connect simply connects.
    if (m_bConnected) m_driver->Disconnect();
    m_bConnected = false;
    return Download(values);
}

SessionEnd DeviceSession::Await(const std::function<bool()>& done) {
    bool interrupted = false;
    const auto ended = [&] {
        // The flag is sampled on each check, so that the cause can be told apart once the loop
        // ends.
        interrupted = m_options.interrupted != nullptr && m_options.interrupted->load();
        return done() || interrupted || !m_driver->IsPortOpen();
    };
    const auto deadline = std::chrono::steady_clock::now() + m_options.timeout;
    if (m_loop.RunUntil(ended, deadline) == configurator::core::HeadlessMessageLoop::End::Deadline) {
        return SessionEnd::NoAnswer;
    }
    // An interrupt is reported even when the answer arrived at the same moment.
    if (interrupted) return SessionEnd::Interrupted;
    // A port that closed after the answer came may still have it queued.
    m_loop.RunQueued();
    // Done when the condition holds after the queued messages ran; otherwise the port closed
    // before an answer came.
    return done() ? SessionEnd::Done : SessionEnd::PortLost;
}

std::string SessionEndText(SessionEnd end, DeviceKind kind, const SessionOptions& options) {
    const std::string device = std::string("the ") + DeviceKindName(kind);
    switch (end) {
        case SessionEnd::Done:
            return "";
        case SessionEnd::LinkNotStarted:
            return "the link to " + device + " could not start";
        case SessionEnd::PortNotOpened:
            return "the port of " + device + " cannot be opened";
        case SessionEnd::NoAnswer:
            return device + " did not answer within " + Seconds(options.timeout);
        case SessionEnd::PortLost:
            return "the port of " + device + " was lost (unplugged?)";
        case SessionEnd::Refused:
            return "the window's data exchange refused the values";
        case SessionEnd::Interrupted:
            return "interrupted";
    }
    // Reached only by a value outside the enumerators.
    return "";
}

int SessionExitCode(SessionEnd end) {
    switch (end) {
        case SessionEnd::Done:
            return kExitDone;
        case SessionEnd::PortNotOpened:
            return kExitPortNotOpened;
        case SessionEnd::Refused:
            return kExitBadFile;
        case SessionEnd::Interrupted:
            return kExitInterrupted;
        case SessionEnd::LinkNotStarted:
        // A link that did not start, a silence and a lost port all share the no-answer status.
        case SessionEnd::NoAnswer:
        case SessionEnd::PortLost:
            break;
    }
    return kExitNoAnswer;
}

}  // namespace kivrel::params

/*
 * Ties one pty, one port-map entry and one runner into a plug and unplug cycle. Start opens the
 * pty, registers it, then starts the runner. When a step fails, it undoes the earlier ones, so
 * nothing is left behind. Stop joins the runner before closing the pty. Disconnect does only the
 * closing, so the runner's own unplug callback can call it. m_mutex guards the pty, the
 * registration and the recorded path and number, but not the runner.
 */
#include "sim/serve/SimServedPort.h"

namespace kivrel::sim::serve {

SimServedPort::SimServedPort(sim::devices::SimPortLogic& logic, std::filesystem::path portMap)
    : m_runner(logic), m_registration(std::move(portMap)) {}

SimServedPort::~SimServedPort() { Stop(); }

bool SimServedPort::Start(const Setup& setup, std::string& error) {
    // An already plugged port keeps its setup, and the new one is ignored.
    if (IsPlugged()) return true;
    // Joined outside m_mutex, so that a runner still inside a callback that takes m_mutex can
    // finish instead of deadlocking.
    m_runner.Stop();  // a runner that ended at its unplug time

    std::lock_guard lock(m_mutex);
    if (!m_pty.Open(error)) return false;
    if (setup.registerPort) {
        const SimPortRegistration::Entry entry{setup.comNumber, m_pty.SlavePath(), setup.vid, setup.pid,
                                               setup.description};
        if (!m_registration.Register(entry, error)) {
            m_pty.Close();
            return false;
        }
    }
    m_runner.SetLineRate(setup.lineRate);
    // The unplug callback takes m_mutex, so it waits until this start is complete.
    if (!m_runner.Start(m_pty.MasterFd(), setup.unplugAt, setup.onUnplugDue, error)) {
        m_registration.Unregister();
        m_pty.Close();
        return false;
    }
    // Copied into fields of its own, so the getters keep answering after Disconnect.
    m_comNumber = m_registration.ComNumber();
    m_slavePath = m_pty.SlavePath();
    m_plugged = true;
    return true;
}

void SimServedPort::Stop() {
    m_runner.Stop();
    Disconnect();
}

void SimServedPort::Disconnect() {
    std::lock_guard lock(m_mutex);
    m_pty.Close();
    m_registration.Unregister();
    // m_slavePath and m_comNumber are kept on purpose.
    m_plugged = false;
}

bool SimServedPort::IsPlugged() const {
    std::lock_guard lock(m_mutex);
    return m_plugged;
}

std::string SimServedPort::SlavePath() const {
    std::lock_guard lock(m_mutex);
    return m_slavePath;
}

int SimServedPort::ComNumber() const {
    std::lock_guard lock(m_mutex);
    return m_comNumber;
}

}  // namespace kivrel::sim::serve

#include "upgrade/CSkarnelIAPLibExp.h"

#include <atomic>
#include <cstdio>
#include <thread>
#include <utility>

#include "platform/os/Event.h"
#include "platform/profile/Profile.h"
#include "platform/window/WindowMessages.h"
#include "upgrade/IapStatusRecord.h"
#include "upgrade/UpgradeSession.h"

namespace kivrel::upgrade {

namespace {

// The settings file of the programs, in the folder that is current when they run.
constexpr const char* kSettingsFile = "Setting.ini";

}  // namespace

// One upgrade on a thread of its own. Destroying the worker stops the upgrade and joins the
// thread, so nothing outlives the object that started it.
class CSkarnelIAPLibExp::Worker {
public:
    Worker(platform::window::IMessagePoster* owner, std::function<void(const std::string&)> log,
           std::function<void(const UpgradeStep&)> stepReport, UpgradeSession::Request request)
        : m_pOwner(owner), m_log(std::move(log)), m_stepReport(std::move(stepReport)) {
        if (!m_stop.Create()) {
            // Without an event the upgrade could not be stopped: refuse it as a failed step.
            if (m_log) m_log("no event for the stop request");
            Post(iap::kStatusStepFailed, 0);
            return;
        }
        m_thread = std::thread([this, request = std::move(request)]() mutable { Run(std::move(request)); });
    }

    ~Worker() {
        m_bStopping = true;
        if (m_stop.IsCreated()) m_stop.Set();
        if (m_thread.joinable()) m_thread.join();
    }

private:
    // Worker thread.
    void Run(UpgradeSession::Request request) {
        UpgradeSession session(
            std::move(request), m_stop,
            {[this](int32_t code, int32_t percent) { Post(code, percent); }, m_log, m_stepReport});
        const std::optional<int32_t> end = session.Run();
        if (end) Post(*end, 0);
    }

    // Any thread. A stopped upgrade reports nothing more.
    void Post(int32_t code, int32_t percent) {
        if (m_pOwner != nullptr && !m_bStopping)
            m_pOwner->PostMessage(platform::window::WM_IAP_STATUS, iap::MakeStatusRecord(code, percent));
    }

    platform::window::IMessagePoster* m_pOwner;
    std::function<void(const std::string&)> m_log;
    std::function<void(const UpgradeStep&)> m_stepReport;
    platform::os::Event m_stop;
    std::atomic<bool> m_bStopping{false};
    std::thread m_thread;
};

CSkarnelIAPLibExp::CSkarnelIAPLibExp()
    : m_log([](const std::string& line) { std::fprintf(stderr, "kivrel-upgrade: %s\n", line.c_str()); }) {}

CSkarnelIAPLibExp::~CSkarnelIAPLibExp() { Stop(); }

void CSkarnelIAPLibExp::Init(platform::window::IMessagePoster* owner) { m_pOwner = owner; }

void CSkarnelIAPLibExp::SetLog(std::function<void(const std::string& line)> log) { m_log = std::move(log); }

void CSkarnelIAPLibExp::SetStepReport(std::function<void(const UpgradeStep& step)> report) {
    m_stepReport = std::move(report);
}

void CSkarnelIAPLibExp::Start(int32_t comNumber, FirmwareTarget target, const std::string& firmwarePath) {
    Stop();
    UpgradeSession::Request request;
    request.comNumber = comNumber;
    request.target = target;
    request.firmwarePath = firmwarePath;
    request.entryLines =
        platform::profile::GetPrivateProfileString("Settings", "IAP_ENTRY_LINES", "", kSettingsFile);
    m_worker = std::make_unique<Worker>(m_pOwner, m_log, m_stepReport, std::move(request));
}

void CSkarnelIAPLibExp::Stop() { m_worker.reset(); }

}  // namespace kivrel::upgrade

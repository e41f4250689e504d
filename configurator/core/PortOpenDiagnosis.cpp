/*
 * Explains why a COM port did not open without opening it again. ExplainPortOpenFailure gathers
 * what is known: the device path and USB ids the port list gives for the number, the running
 * serial-port services, and whether the device rules are installed. It then hands the attempt and
 * context to DiagnosePortOpenFailure and writes the text and any remedy to standard error.
 * DiagnosePortOpenFailure checks the causes in a fixed order: nothing selected, no port with the
 * ids, a number with no device, then the open's errno against the device's state. Its helpers add
 * service and rule remedies and mark which causes the user can fix.
 */
#include "configurator/core/PortOpenDiagnosis.h"

#include <errno.h>

#include <algorithm>
#include <cstdio>
#include <system_error>
#include <vector>

#include "configurator/core/DiagnosisTexts.h"
#include "platform/locale/Placeholders.h"
#include "platform/ports/DeviceAccess.h"
#include "platform/ports/DeviceRules.h"
#include "platform/ports/PortHolders.h"
#include "platform/ports/SerialPortDiscovery.h"
#include "platform/ports/UsbId.h"

namespace kivrel::configurator::core {

namespace {

using platform::locale::Tr;

// Items are joined with ", " and nothing comes before the first; {"a", "b"} gives "a, b", and an
// empty list gives "".
std::string Join(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
    return text;
}

// No remedy and not user-fixable, so PortAccessNotice shows no box for such a diagnosis.
PortOpenDiagnosis Diagnosis(PortOpenCause cause, std::string text) {
    return {cause, std::move(text), "", false};
}

bool Runs(const PortOpenContext& context, const char* service) {
    return std::find(context.m_services.begin(), context.m_services.end(), service) !=
           context.m_services.end();
}

// The ids of the converter, as looked for or as found.
bool RulesCoverDevice(const PortOpenAttempt& attempt, const PortOpenContext& context) {
    // Either the ids searched for or the ids the port list gave for the number may match the
    // rules.
    return platform::ports::DeviceRulesCover(attempt.m_strVid, attempt.m_strPid) ||
           platform::ports::DeviceRulesCover(context.m_strDeviceVid, context.m_strDevicePid);
}

// A port that is not there may have been taken by brltty: its converter ids, or none known.
PortOpenDiagnosis MissingPort(const PortOpenAttempt& attempt, const PortOpenContext& context,
                              PortOpenCause cause, std::string text) {
    // Both ids are compared after NormalizeUsbId, the same form the NoPortWithIds text shows.
    const bool cp210x = platform::ports::NormalizeUsbId(attempt.m_strVid) == "10c4" &&
                        platform::ports::NormalizeUsbId(attempt.m_strPid) == "ea60";
    // Only the vendor ids are checked; a pid without a vid still counts as unknown.
    const bool idsUnknown = attempt.m_strVid.empty() && context.m_strDeviceVid.empty();
    // Without brltty running, or for a converter with other known ids, the plain text stays and no
    // box is asked for.
    if (!Runs(context, "brltty") || !(cp210x || idsUnknown)) return Diagnosis(cause, std::move(text));
    return {cause, std::move(text) + Tr(diagnosis_text::kBrlttyTakesConverters),
            Tr(diagnosis_text::kRemedyBrltty), true};
}

// Always user-fixable. The remedy is set only when the rules cover the device: install them if
// missing, or the rules-installed remedy when they are installed but the user is not in the group.
// Otherwise the remedy is empty.
PortOpenDiagnosis PermissionDenied(const PortOpenAttempt& attempt, const PortOpenContext& context,
                                   const std::string& head, const platform::ports::DeviceAccess& access) {
    using namespace diagnosis_text;
    std::string remedy;
    if (RulesCoverDevice(attempt, context)) {
        const bool notMember = access.m_groupMembership == platform::ports::GroupMembership::NotMember;
        if (!context.m_bDeviceRulesInstalled) {
            remedy = Tr(kRemedyInstallRules);
        } else if (notMember) {
            remedy = Tr(kRemedyRulesInstalled);
        }
    }
    return {PortOpenCause::PermissionDenied,
            head + Tr(kPermissionDenied) + platform::ports::DescribeDeviceAccess(access), remedy, true};
}

// Held, and /proc does not show by whom: a service of the system, when one runs.
PortOpenDiagnosis BusyUnseen(const PortOpenAttempt& attempt, const PortOpenContext& context,
                             const std::string& head) {
    using namespace diagnosis_text;
    // No running service to blame: the holder stays unknown and no box is shown.
    if (context.m_services.empty()) return Diagnosis(PortOpenCause::Busy, head + Tr(kBusyUnknownHolder));
    std::string remedy;
    if (Runs(context, "ModemManager")) {
        // ModemManager alone is the remedy for a device the rules do not cover; for a covered one,
        // the remedy depends on whether the rules are installed.
        if (!RulesCoverDevice(attempt, context)) {
            remedy = Tr(kRemedyModemManager);
        } else {
            remedy = Tr(context.m_bDeviceRulesInstalled ? kRemedyRulesInstalled : kRemedyInstallRules);
        }
    }
    // With both services running, the remedies are joined, for example "<ModemManager remedy>;
    // <brltty remedy>".
    if (Runs(context, "brltty")) remedy += (remedy.empty() ? "" : "; ") + std::string(Tr(kRemedyBrltty));
    return {PortOpenCause::Busy,
            head + platform::locale::FillPlaceholders(Tr(kBusyServices), {Join(context.m_services)}), remedy,
            true};
}

}  // namespace

PortOpenDiagnosis DiagnosePortOpenFailure(const PortOpenAttempt& attempt, const PortOpenContext& context) {
    using namespace diagnosis_text;
    // A port of 0 or -1 with no ids means nothing was selected.
    if (attempt.m_nPort <= 0 && attempt.m_strVid.empty() && attempt.m_strPid.empty()) {
        return Diagnosis(PortOpenCause::NoSuchPort, std::string(Tr(kNoPortSelected)) + Tr(kListPorts));
    }
    // A negative port with ids given means the lookup by ids found no port.
    if (attempt.m_nPort < 0) {
        const std::string ids = platform::ports::NormalizeUsbId(attempt.m_strVid) + ":" +
                                platform::ports::NormalizeUsbId(attempt.m_strPid);
        return MissingPort(attempt, context, PortOpenCause::NoPortWithIds,
                           platform::locale::FillPlaceholders(Tr(kNoPortWithIds), {ids}) + Tr(kListPorts));
    }
    const std::string port = "COM" + std::to_string(attempt.m_nPort);
    // The number names no device in the port list, so no errno can say more.
    if (attempt.m_strDevicePath.empty()) {
        return MissingPort(attempt, context, PortOpenCause::NoSuchPort,
                           port + ": " + Tr(kNoSuchPort) + Tr(kListPorts));
    }
    const std::string head = port + " (" + attempt.m_strDevicePath + "): ";
    const platform::ports::DeviceAccess access =
        platform::ports::ExamineDeviceAccess(attempt.m_strDevicePath);
    switch (attempt.m_nError) {
        case EACCES:
        case EPERM:
            // EACCES or EPERM on a node that does not exist falls through to the device-gone check
            // below.
            if (access.m_bExists) return PermissionDenied(attempt, context, head, access);
            break;
        case EBUSY: {
            const std::vector<std::string> holders =
                platform::ports::ProgramsHoldingDevice(attempt.m_strDevicePath);
            // When /proc shows no holder, the running services are named instead.
            if (holders.empty()) return BusyUnseen(attempt, context, head);
            return Diagnosis(PortOpenCause::Busy, head + Tr(kBusyHolders) + Join(holders));
        }
        default:
            break;
    }
    // A node that vanished (unplugged) fails with ENOENT, or ENODEV and ENXIO while it goes.
    if (!access.m_bExists || attempt.m_nError == ENODEV || attempt.m_nError == ENXIO) {
        return MissingPort(attempt, context, PortOpenCause::DeviceGone, head + Tr(kDeviceGone));
    }
    // Any other errno is reported as the system's message for it.
    return Diagnosis(PortOpenCause::Other,
                     head + Tr(kOpenFailed) + std::generic_category().message(attempt.m_nError));
}

PortOpenDiagnosis ExplainPortOpenFailure(int number, int openError, const std::string& vid,
                                         const std::string& pid) {
    // The device path starts empty and is filled only when the port list has the number.
    PortOpenAttempt attempt{number, "", vid, pid, openError};
    PortOpenContext context{"", "", platform::ports::SerialPortServicesRunning(),
                            platform::ports::DeviceRulesInstalled()};
    std::vector<platform::ports::SerialInfo> ports;
    platform::ports::EnumSerialPorts(ports);
    for (const platform::ports::SerialInfo& port : ports) {
        // A number of 0 or below matches no entry; if several entries share the number, the last
        // one wins.
        if (number <= 0 || port.m_nPort != number) continue;
        attempt.m_strDevicePath = port.m_strDevicePath;
        context.m_strDeviceVid = port.m_strVid;
        context.m_strDevicePid = port.m_strPid;
    }
    PortOpenDiagnosis diagnosis = DiagnosePortOpenFailure(attempt, context);
    // The diagnosis text is written even when no box will be shown, so standard error always has
    // the cause.
    std::fprintf(stderr, "%s%s\n", Tr(diagnosis_text::kPortNotOpened), diagnosis.m_strText.c_str());
    if (!diagnosis.m_strRemedy.empty()) {
        std::fprintf(stderr, "%s%s\n", Tr(diagnosis_text::kRemedy), diagnosis.m_strRemedy.c_str());
    }
    return diagnosis;
}

}  // namespace kivrel::configurator::core

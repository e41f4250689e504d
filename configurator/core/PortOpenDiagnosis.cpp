#include "configurator/core/PortOpenDiagnosis.h"

#include <errno.h>

#include <cstdio>
#include <system_error>
#include <vector>

#include "configurator/core/DiagnosisTexts.h"
#include "platform/locale/Placeholders.h"
#include "platform/ports/DeviceAccess.h"
#include "platform/ports/PortHolders.h"
#include "platform/ports/SerialPortDiscovery.h"
#include "platform/ports/UsbId.h"

namespace kivrel::configurator::core {

namespace {

std::string Join(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
    return text;
}

PortOpenDiagnosis Diagnosis(PortOpenCause cause, std::string text) { return {cause, std::move(text)}; }

}  // namespace

PortOpenDiagnosis DiagnosePortOpenFailure(const PortOpenAttempt& attempt) {
    using namespace diagnosis_text;
    using platform::locale::Tr;
    if (attempt.m_nPort <= 0 && attempt.m_strVid.empty() && attempt.m_strPid.empty()) {
        return Diagnosis(PortOpenCause::NoSuchPort, std::string(Tr(kNoPortSelected)) + Tr(kListPorts));
    }
    if (attempt.m_nPort < 0) {
        const std::string ids = platform::ports::NormalizeUsbId(attempt.m_strVid) + ":" +
                                platform::ports::NormalizeUsbId(attempt.m_strPid);
        return Diagnosis(PortOpenCause::NoPortWithIds,
                         platform::locale::FillPlaceholders(Tr(kNoPortWithIds), {ids}) + Tr(kListPorts));
    }
    const std::string port = "COM" + std::to_string(attempt.m_nPort);
    if (attempt.m_strDevicePath.empty()) {
        return Diagnosis(PortOpenCause::NoSuchPort, port + ": " + Tr(kNoSuchPort) + Tr(kListPorts));
    }
    const std::string head = port + " (" + attempt.m_strDevicePath + "): ";
    const platform::ports::DeviceAccess access =
        platform::ports::ExamineDeviceAccess(attempt.m_strDevicePath);
    switch (attempt.m_nError) {
        case EACCES:
        case EPERM:
            if (access.m_bExists) {
                return Diagnosis(
                    PortOpenCause::PermissionDenied,
                    head + Tr(kPermissionDenied) + platform::ports::DescribeDeviceAccess(access));
            }
            break;
        case EBUSY: {
            const std::vector<std::string> holders =
                platform::ports::ProgramsHoldingDevice(attempt.m_strDevicePath);
            return Diagnosis(PortOpenCause::Busy,
                             head + (holders.empty() ? std::string(Tr(kBusyUnknownHolder))
                                                     : Tr(kBusyHolders) + Join(holders)));
        }
        default:
            break;
    }
    // A node that vanished (unplugged) fails with ENOENT, or ENODEV and ENXIO while it goes.
    if (!access.m_bExists || attempt.m_nError == ENODEV || attempt.m_nError == ENXIO) {
        return Diagnosis(PortOpenCause::DeviceGone, head + Tr(kDeviceGone));
    }
    return Diagnosis(PortOpenCause::Other,
                     head + Tr(kOpenFailed) + std::generic_category().message(attempt.m_nError));
}

std::string ExplainPortOpenFailure(int number, int openError, const std::string& vid,
                                   const std::string& pid) {
    const std::string device = number < 0 ? std::string() : platform::ports::DevicePathOfComPort(number);
    const std::string text = DiagnosePortOpenFailure({number, device, vid, pid, openError}).m_strText;
    std::fprintf(stderr, "%s%s\n", platform::locale::Tr(diagnosis_text::kPortNotOpened), text.c_str());
    return text;
}

}  // namespace kivrel::configurator::core

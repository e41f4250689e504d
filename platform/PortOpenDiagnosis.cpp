/*
 * Turns a failed serial port open into a cause and a message for the user. The checks run in
 * order: nothing selected, then no port for the configured USB ids, then a port number with no
 * device node. After those comes the errno of the open, which, together with the node's access
 * state, separates permission problems, a busy port, a vanished device and any other error.
 */
#include "platform/PortOpenDiagnosis.h"

#include <errno.h>

#include <system_error>
#include <vector>

#include "platform/DeviceAccess.h"
#include "platform/PortHolders.h"
#include "platform/UsbId.h"

namespace {

std::string Join(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
    return text;
}

PortOpenDiagnosis Diagnosis(PortOpenCause cause, std::string text) { return {cause, std::move(text)}; }

}  // namespace

PortOpenDiagnosis DiagnosePortOpenFailure(const PortOpenAttempt& attempt) {
    // A port number of 0 or less with no USB ids means nothing was asked for at all.
    if (attempt.m_nPort <= 0 && attempt.m_strVid.empty() && attempt.m_strPid.empty()) {
        return Diagnosis(PortOpenCause::NoSuchPort,
                         "no port is selected; kivrel-ports lists the ports present");
    }
    // A negative port while ids are present means the ids matched no port.
    if (attempt.m_nPort < 0) {
        return Diagnosis(PortOpenCause::NoPortWithIds,
                         "no serial port has the USB ids " + platform::NormalizeUsbId(attempt.m_strVid) +
                             ":" + platform::NormalizeUsbId(attempt.m_strPid) +
                             " (MAIN_VID/MAIN_PID in Setting.ini); kivrel-ports lists the ports present");
    }
    const std::string port = "COM" + std::to_string(attempt.m_nPort);
    if (attempt.m_strDevicePath.empty()) {
        return Diagnosis(PortOpenCause::NoSuchPort,
                         port + ": no such port; kivrel-ports lists the ports present");
    }
    const std::string head = port + " (" + attempt.m_strDevicePath + "): ";
    const DeviceAccess access = ExamineDeviceAccess(attempt.m_strDevicePath);
    switch (attempt.m_nError) {
        case EACCES:
        case EPERM:
            // A permission error on a node that no longer exists falls through to the device-gone
            // case below.
            if (access.m_bExists) {
                return Diagnosis(PortOpenCause::PermissionDenied,
                                 head + "permission denied: " + DescribeDeviceAccess(access));
            }
            break;
        case EBUSY: {
            // When no holder can be found, the message still says the port is busy and names a
            // likely cause instead of a program.
            const std::vector<std::string> holders = ProgramsHoldingDevice(attempt.m_strDevicePath);
            return Diagnosis(
                PortOpenCause::Busy,
                head + "busy: " +
                    (holders.empty() ? std::string("another program has it open (not one of yours that /proc "
                                                   "shows; ModemManager does this unless the device rules "
                                                   "keep it away)")
                                     : "another program has it open: " + Join(holders)));
        }
        default:
            break;
    }
    // A node that vanished (unplugged) fails with ENOENT, or ENODEV and ENXIO while it goes.
    if (!access.m_bExists || attempt.m_nError == ENODEV || attempt.m_nError == ENXIO) {
        return Diagnosis(PortOpenCause::DeviceGone, head + "the device is gone (unplugged?)");
    }
    // Any other errno is reported with the standard library's message text for that error code.
    return Diagnosis(PortOpenCause::Other, head + std::generic_category().message(attempt.m_nError));
}

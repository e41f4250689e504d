#pragma once
#include <string>
#include <vector>

namespace kivrel::configurator::core {

// Why a COM port could not be opened, in one line for standard error and the status line's tooltip.
// The status line itself keeps the programs' fixed texts.

/// What the program tried: the COM number, what the port list gave for it, and the failed open.
struct PortOpenAttempt {
    int m_nPort = -1;             // the COM number; -1 when no port had the USB ids looked for;
                                  // 0 or -1 without ids when no port was selected
    std::string m_strDevicePath;  // the device the port list gave for the number; empty when none
    std::string m_strVid;         // the USB ids looked for; empty when the port was picked by number
    std::string m_strPid;
    int m_nError = 0;  // errno of the failed open; 0 when no open was tried
};

/// What else is known of the device and the machine when the open failed.
struct PortOpenContext {
    std::string m_strDeviceVid;  // the USB ids of the device the port list gave; empty when unknown
    std::string m_strDevicePid;
    std::vector<std::string> m_services;   // the system services that take serial ports and run
    bool m_bDeviceRulesInstalled = false;  // the package's device rules are installed
};

enum class PortOpenCause {
    NoPortWithIds,     // no port had the USB ids
    NoSuchPort,        // the COM number names no port
    PermissionDenied,  // the user may not open the device
    Busy,              // another program has it
    DeviceGone,        // the device node is gone (unplugged)
    Other,
};

struct PortOpenDiagnosis {
    PortOpenCause m_cause = PortOpenCause::Other;
    std::string m_strText;
    std::string m_strRemedy;     // what to do, when m_strText does not say it already; may be empty
    bool m_bUserCanFix = false;  // permission, or a system service holds or took the port
};

/// Any thread, right after the failed open: looks at the device (stat, access, the user's groups,
/// /proc) without opening it.
PortOpenDiagnosis DiagnosePortOpenFailure(const PortOpenAttempt& attempt,
                                          const PortOpenContext& context = {});

/// Window thread, right after an open of COM<number> failed with openError (errno, 0 when no open
/// was tried): why (no port with the USB ids vid:pid when number is -1, no such port, permission
/// denied, busy, device gone) and what to do, also written to standard error. vid and pid: the ids
/// the number was looked up by, empty when picked by number.
PortOpenDiagnosis ExplainPortOpenFailure(int number, int openError, const std::string& vid = "",
                                         const std::string& pid = "");

}  // namespace kivrel::configurator::core

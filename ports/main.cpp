// kivrel-ports: lists the COM ports that the configurators see, without opening any of them.
#include <cstdio>
#include <iostream>

#include "base/core/BaseSettings.h"
#include "commandline/CommandLineAnswer.h"
#include "commandline/CommandLineParser.h"
#include "commandline/ProjectVersion.h"
#include "platform/ports/PortTable.h"
#include "platform/ports/SerialDeviceScan.h"
#include "platform/ports/SerialPortList.h"

namespace {

// With maxOperands 0 the command line carries options only, and the description is the text the
// parser's answer gives about the program.
kivrel::commandline::CommandSpec PortsSpec() {
    return {
        .program = "kivrel-ports",
        .version = kivrel::commandline::ProjectVersion(),
        .description =
            "Lists the COM ports that KivrelBaseMainPC and KivrelRoverPC see: number, device, its\n"
            "/dev/serial/by-id name, USB ids, whether you can open it, and description. The port the\n"
            "remote controller configurator would connect to (by MAIN_VID/MAIN_PID of Setting.ini in the\n"
            "current folder) is marked with *. The port map is KIVREL_PORT_MAP, else\n"
            "$XDG_CONFIG_HOME/kivrel/ports.ini. Nothing is opened.",
        .maxOperands = 0,
    };
}

}  // namespace

int main(int argc, char** argv) {
    const kivrel::commandline::CommandSpec spec = PortsSpec();
    const kivrel::commandline::ParsedCommandLine line =
        kivrel::commandline::ParseCommandLine(spec, std::vector<std::string>(argv + 1, argv + argc));
    // Answer returns an exit code only when it has dealt with the command line itself, writing to
    // cout or cerr; an empty optional lets the listing run.
    if (const std::optional<int> exit = kivrel::commandline::Answer(spec, line, std::cout, std::cerr))
        return *exit;
    // One set of roots serves both the port listing and the by-id folder, so both look under the
    // same device directory.
    const kivrel::platform::ports::SerialDeviceRoots roots;
    // Setting.ini is read from the current folder; its main VID and PID choose the port that gets
    // marked.
    const kivrel::base::core::BaseSettings settings = kivrel::base::core::LoadBaseSettings("Setting.ini");
    const std::vector<kivrel::platform::ports::PortTableRow> rows = kivrel::platform::ports::BuildPortTable(
        kivrel::platform::ports::ListSerialPorts(kivrel::platform::ports::PortMapPath(), roots),
        roots.m_dev / "serial" / "by-id", settings.m_strMainVid, settings.m_strMainPid);
    // The formatter gets the same VID and PID as BuildPortTable, so both judge the marked port
    // alike.
    std::fputs(
        kivrel::platform::ports::FormatPortTable(rows, settings.m_strMainVid, settings.m_strMainPid).c_str(),
        stdout);
    return 0;
}

// kivrel-ports: lists the COM ports that the configurators see, without opening any of them.
#include <cstdio>
#include <cstring>

#include "base/core/BaseSettings.h"
#include "platform/ports/PortTable.h"
#include "platform/ports/SerialDeviceScan.h"
#include "platform/ports/SerialPortList.h"

namespace {

constexpr char kHelp[] =
    "Usage: kivrel-ports\n\n"
    "Lists the COM ports that KivrelBaseMainPC and KivrelRoverPC see: number, device, its\n"
    "/dev/serial/by-id name, USB ids, whether you can open it, and description. The port the\n"
    "remote controller configurator would connect to (by MAIN_VID/MAIN_PID of Setting.ini in the\n"
    "current folder) is marked with *. The port map is KIVREL_PORT_MAP, else\n"
    "$XDG_CONFIG_HOME/kivrel/ports.ini. Nothing is opened.\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (argc > 1) {
        std::fprintf(stderr, "kivrel-ports: unknown argument: %s\n\n%s", argv[1], kHelp);
        return 2;
    }
    const kivrel::platform::ports::SerialDeviceRoots roots;
    const kivrel::base::core::BaseSettings settings = kivrel::base::core::LoadBaseSettings("Setting.ini");
    const std::vector<kivrel::platform::ports::PortTableRow> rows = kivrel::platform::ports::BuildPortTable(
        kivrel::platform::ports::ListSerialPorts(kivrel::platform::ports::PortMapPath(), roots),
        roots.m_dev / "serial" / "by-id", settings.m_strMainVid, settings.m_strMainPid);
    std::fputs(
        kivrel::platform::ports::FormatPortTable(rows, settings.m_strMainVid, settings.m_strMainPid).c_str(),
        stdout);
    return 0;
}

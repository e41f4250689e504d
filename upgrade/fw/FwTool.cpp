#include "upgrade/fw/FwCommands.h"

namespace kivrel::upgrade::fw {

namespace {

constexpr const char* kHelp =
    "usage: kivrel-fw COMMAND [ARGS]\n"
    "Makes, checks and flashes firmware files (*.bgsf master, *.bmcf slave, *.sgcf rover).\n"
    "\n"
    "commands:\n"
    "  pack    make a firmware file from a raw binary or an Intel HEX file\n"
    "  info    show a firmware file's header and check its CRCs\n"
    "  flash   flash a firmware file through the MCU's serial bootloader\n"
    "\n"
    "kivrel-fw COMMAND --help shows the arguments of a command.\n";

}  // namespace

int RunKivrelFw(const std::vector<std::string>& args, FwToolIo& io) {
    if (args.empty()) {
        io.err << "kivrel-fw: a command is needed (pack, info or flash); see kivrel-fw --help\n";
        return kFwExitUsage;
    }
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args[0] == "pack") return RunPackCommand(rest, io);
    if (args[0] == "info") return RunInfoCommand(rest, io);
    if (args[0] == "flash") return RunFlashCommand(rest, io);
    if (args[0] == "--help" || args[0] == "-h") {
        io.out << kHelp;
        return 0;
    }
    io.err << "kivrel-fw: unknown command " << args[0] << "; see kivrel-fw --help\n";
    return kFwExitUsage;
}

}  // namespace kivrel::upgrade::fw

#pragma once
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "commandline/CommandSpec.h"
#include "commandline/ParsedCommandLine.h"
#include "upgrade/FirmwareTarget.h"
#include "upgrade/fw/FwCommands.h"

namespace kivrel::upgrade::fw {

/// Any thread. One command's words read by its table: what they said, or the exit status when the
/// help or version was printed to io.out or the words were refused (to io.err). required: the
/// options the command cannot do without.
std::variant<commandline::ParsedCommandLine, int> ReadFwCommandLine(const commandline::CommandSpec& spec,
                                                                    const std::vector<std::string>& args,
                                                                    const std::vector<std::string>& required,
                                                                    FwToolIo& io);

/// Any thread. The MCU that --target names; nothing, with a message for UsageError in error, when it
/// names none.
std::optional<upgrade::FirmwareTarget> ReadTargetOption(const commandline::ParsedCommandLine& line,
                                                        std::string& error);

}  // namespace kivrel::upgrade::fw

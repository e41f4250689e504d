#pragma once
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "commandline/CommandSpec.h"
#include "commandline/OptionSpec.h"
#include "commandline/ParsedCommandLine.h"
#include "params/DeviceKind.h"
#include "params/ParamsTool.h"
#include "params/SessionOptions.h"

namespace kivrel::params {

/// The exit statuses, a line each, for the end of every help text.
std::string ExitStatusText();

/// spec with the options of a command that reaches a device after its own, --com (repeatable: one
/// per device, for diff), --timeout and --verbose, and the exit statuses at the end of its help.
commandline::CommandSpec WithDeviceOptions(commandline::CommandSpec spec, bool comPerDevice);

/// A command's words read by its table: what they said, or the exit status when the help or the
/// version was printed to io.out or the words were refused (to io.err).
std::variant<commandline::ParsedCommandLine, int> ReadParamsCommandLine(const commandline::CommandSpec& spec,
                                                                        const std::vector<std::string>& args,
                                                                        ParamsToolIo& io);

/// What the line says of reaching a device, the port aside (comNumber 0); nothing, with a message
/// for commandline::UsageError in error, for a bad value.
std::optional<SessionOptions> ReadSessionOptions(const commandline::ParsedCommandLine& line,
                                                 const ParamsToolIo& io, std::string& error);
/// Every --com value, each 1 to 255; nothing, with the message in error, for a bad one.
std::optional<std::vector<int>> ReadComNumbers(const commandline::ParsedCommandLine& line,
                                               std::string& error);
/// The device a word names; nothing, with the message in error, for another word.
std::optional<DeviceKind> ReadDeviceWord(const std::string& word, std::string& error);
// The device a command's first operand names, and how to reach it.
struct DeviceOperand {
    DeviceKind kind;
    SessionOptions options;
};
/// Nothing, with the message in error, for a word that names no device or a bad option value.
std::optional<DeviceOperand> ReadDeviceOperand(const commandline::ParsedCommandLine& line,
                                               const ParamsToolIo& io, std::string& error);

/// What the line says of reaching the one device of kind, its port included (the rover needs one);
/// nothing, with the message in error, for a bad or missing value.
std::optional<SessionOptions> ReadDeviceOptions(const commandline::ParsedCommandLine& line, DeviceKind kind,
                                                const ParamsToolIo& io, std::string& error);
/// The message for a device that cannot be reached with port comNumber (the rover needs one), or "".
std::string PortProblem(DeviceKind kind, int comNumber);

}  // namespace kivrel::params

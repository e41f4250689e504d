/*
 * Builds and reads the command lines of the parameter commands. WithDeviceOptions adds --com,
 * --timeout and --verbose to a command's spec. ReadParamsCommandLine parses by that spec and
 * answers help, version or refused words itself. The Read functions turn the parsed line into
 * SessionOptions. ReadDeviceOperand chains ReadDeviceWord and ReadDeviceOptions, which in turn
 * uses ReadSessionOptions, ReadComNumbers and PortProblem. Each step is skipped once an earlier
 * one has failed, so error keeps the first message.
 */
#include "params/ParamsCommandLine.h"

#include <chrono>
#include <cstdio>

#include "commandline/CommandLineAnswer.h"
#include "commandline/CommandLineParser.h"
#include "commandline/NumberText.h"
#include "commandline/ValueReader.h"

namespace kivrel::params {

namespace {

// Used when --timeout is not given.
constexpr double kDefaultTimeoutSeconds = 5;

}  // namespace

std::string ExitStatusText() {
    return "Exit status:\n"
           "  0  done, or no difference\n"
           "  1  diff: the parameters differ\n"
           "  2  wrong command line\n"
           "  3  a file cannot be read or written, or is no valid parameter file; push: values the\n"
           "     window would refuse (each named with its allowed range); nothing was sent\n"
           "  4  the port cannot be opened (the cause on stderr, as the windows say it); nothing was sent\n"
           "  5  the device did not answer in time, or its port was lost\n"
           "  6  push: the values read back differ from those sent (listed on stderr)\n"
           "130  stopped with Ctrl+C";
}

commandline::CommandSpec WithDeviceOptions(commandline::CommandSpec spec, bool comPerDevice) {
    // Both the help text and the option's last field follow comPerDevice.
    spec.options.push_back(
        {"com", '\0', "N",
         comPerDevice
             ? "the port of a device operand, COM N (1 to 255), given once for each or once for all;\n"
               "the rover needs it, the remote controller is found by MAIN_VID/MAIN_PID\n"
               "of Setting.ini in the current folder without it"
             : "the device's port, COM N (1 to 255); the rover needs it, the remote controller\n"
               "is found by MAIN_VID/MAIN_PID of Setting.ini in the current folder without it",
         comPerDevice});
    spec.options.push_back({"timeout", '\0', "S", "seconds to wait for each download or upload (default 5)"});
    spec.options.push_back({"verbose", 'v', "", "print the window's status lines to stderr"});
    spec.epilogue = ExitStatusText();
    return spec;
}

std::variant<commandline::ParsedCommandLine, int> ReadParamsCommandLine(const commandline::CommandSpec& spec,
                                                                        const std::vector<std::string>& args,
                                                                        ParamsToolIo& io) {
    commandline::ParsedCommandLine line = commandline::ParseCommandLine(spec, args);
    // Answer gives an exit status when it has printed help or the version, or refused the words;
    // otherwise the parsed line is returned.
    if (const std::optional<int> exit = commandline::Answer(spec, line, io.out, io.err)) return *exit;
    return line;
}

std::optional<SessionOptions> ReadSessionOptions(const commandline::ParsedCommandLine& line,
                                                 const ParamsToolIo& io, std::string& error) {
    SessionOptions options;
    double seconds = kDefaultTimeoutSeconds;
    if (line.Has("timeout")) {
        commandline::ValueReader values(line);
        // Timeouts from 0.1 to 600 seconds are accepted.
        const std::optional<double> given = values.Decimal("timeout", 0.1, 600);
        if (!given) {
            error = values.Error();
            return std::nullopt;
        }
        seconds = *given;
    }
    // Rounded up to whole milliseconds, so 0.1234 s becomes 124 ms and never a shorter wait.
    options.timeout = std::chrono::ceil<std::chrono::milliseconds>(std::chrono::duration<double>(seconds));
    options.settingsFile = io.settingsFile;
    // Status lines go to stderr with --verbose; nullptr means none are printed.
    options.statusLog = line.Has("verbose") ? stderr : nullptr;
    options.interrupted = io.interrupted;
    return options;
}

std::optional<std::vector<int>> ReadComNumbers(const commandline::ParsedCommandLine& line,
                                               std::string& error) {
    std::vector<int> numbers;
    for (const std::string& value : line.Values("com")) {
        // The first value outside 1 to 255, or not a whole number, stops the reading.
        const std::optional<long long> number = commandline::ParseInteger(value, 1, 255);
        if (!number) {
            error = commandline::InvalidValue("com", value, "expected a whole number from 1 to 255");
            return std::nullopt;
        }
        numbers.push_back(static_cast<int>(*number));
    }
    return numbers;
}

std::optional<DeviceKind> ReadDeviceWord(const std::string& word, std::string& error) {
    const std::optional<DeviceKind> kind = DeviceKindFromWord(word);
    if (!kind) error = "'" + word + "' names no device: base or rover";
    return kind;
}

std::optional<DeviceOperand> ReadDeviceOperand(const commandline::ParsedCommandLine& line,
                                               const ParamsToolIo& io, std::string& error) {
    // The line must hold at least one operand, since front() is read unchecked.
    const std::optional<DeviceKind> kind = ReadDeviceWord(line.operands.front(), error);
    const std::optional<SessionOptions> options =
        kind ? ReadDeviceOptions(line, *kind, io, error) : std::nullopt;
    if (!options) return std::nullopt;
    return DeviceOperand{*kind, *options};
}

std::optional<SessionOptions> ReadDeviceOptions(const commandline::ParsedCommandLine& line, DeviceKind kind,
                                                const ParamsToolIo& io, std::string& error) {
    std::optional<SessionOptions> options = ReadSessionOptions(line, io, error);
    // The ports are not read when the session options failed, so error keeps the timeout message.
    const std::optional<std::vector<int>> com = options ? ReadComNumbers(line, error) : std::nullopt;
    if (!com) return std::nullopt;
    // Only the first --com is used; 0 stands for none given.
    options->comNumber = com->empty() ? 0 : com->front();
    // error is overwritten even on success, where it becomes empty.
    error = PortProblem(kind, options->comNumber);
    if (!error.empty()) return std::nullopt;
    return options;
}

std::string PortProblem(DeviceKind kind, int comNumber) {
    // Only a rover with port 0 is a problem; a base passes with any number, 0 included.
    if (kind == DeviceKind::Rover && comNumber == 0) return "the rover's port is needed: --com=N";
    return "";
}

}  // namespace kivrel::params

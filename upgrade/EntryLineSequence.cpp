/*
 * Turns the IAP_ENTRY_LINES text into a list of line and pause steps, then plays that list on an
 * open serial device, setting DTR and RTS together and waiting on the stop event during each pause
 * so that a stop ends the sequence at once.
 */
#include "upgrade/EntryLineSequence.h"

#include <errno.h>

#include <sstream>

namespace kivrel::upgrade {

namespace {

constexpr int kMaxWaitMs = 5000;

}  // namespace

std::optional<std::vector<EntryLineStep>> ParseEntryLineSequence(const std::string& text,
                                                                 std::string& error) {
    std::vector<EntryLineStep> steps;
    std::istringstream words(text);
    std::string word;
    while (words >> word) {
        const size_t equals = word.find('=');
        const std::string name = word.substr(0, equals);
        const std::string value = equals == std::string::npos ? "" : word.substr(equals + 1);
        EntryLineStep step;
        // A word without '=' has an empty value and fails every branch, as does any name other
        // than the three.
        if ((name == "DTR" || name == "RTS") && (value == "0" || value == "1")) {
            step.kind = name == "DTR" ? EntryLineStep::Kind::Dtr : EntryLineStep::Kind::Rts;
            step.value = value == "1";
        } else if (name == "WAIT" && !value.empty() && value.size() <= 4 &&
                   value.find_first_not_of("0123456789") == std::string::npos &&
                   std::stoi(value) <= kMaxWaitMs) {
            // Kind stays at its default, Wait; the four-digit limit above keeps stoi from
            // overflowing before the 5000 ms bound is tested, so WAIT=99999 is refused as a bad
            // step.
            step.value = std::stoi(value);
        } else {
            error = "bad step \"" + word + "\" (DTR=0|1, RTS=0|1 or WAIT=0..5000)";
            return std::nullopt;
        }
        steps.push_back(step);
    }
    return steps;
}

int PlayEntryLineSequence(const std::vector<EntryLineStep>& steps, platform::os::SerialDevice& device,
                          const platform::os::Event& stop) {
    // The lines are raised by the open of the port on Linux; a sequence starts from there.
    bool dtr = true;
    // Both levels are kept because SetModemLines sets the two lines together: after DTR=0 then
    // RTS=0, the second call still passes DTR low.
    bool rts = true;
    for (const EntryLineStep& step : steps) {
        if (step.kind == EntryLineStep::Kind::Wait) {
            // A result of 0 is taken as stop being set and ends the sequence with ECANCELED; any
            // other result means the pause ran out.
            if (platform::os::WaitForAny({&stop}, std::chrono::milliseconds(step.value)) == 0)
                return ECANCELED;
            continue;
        }
        (step.kind == EntryLineStep::Kind::Dtr ? dtr : rts) = step.value != 0;
        if (const int error = device.SetModemLines(dtr, rts)) return error;
    }
    return 0;
}

}  // namespace kivrel::upgrade

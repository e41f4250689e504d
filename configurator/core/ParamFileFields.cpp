/*
 * Converts parameter fields to and from file text, with signed fields as decimal and unsigned
 * fields as eight uppercase hex digits.
 */
#include "configurator/core/ParamFileFields.h"

#include "platform/os/FormatText.h"
#include "platform/profile/TextToNumber.h"

namespace kivrel::configurator::core {

std::string ParamFieldText(int32_t value) { return platform::os::FormatText("%d", static_cast<int>(value)); }

std::string ParamFieldText(uint32_t value) {
    // 255 is written as "000000FF".
    return platform::os::FormatText("%08X", static_cast<unsigned>(value));
}

void ReadParamField(std::string_view text, int32_t& field) { field = platform::profile::DecimalToInt(text); }

// Read back in hexadecimal, to match the form written above.
void ReadParamField(std::string_view text, uint32_t& field) { field = platform::profile::HexToUInt(text); }

}  // namespace kivrel::configurator::core

/*
 * Copies text, putting the value at that position in place of each '%' followed by a digit from 1
 * to 9.
 */
#include "platform/locale/Placeholders.h"

namespace kivrel::platform::locale {

std::string FillPlaceholders(std::string_view text, std::initializer_list<std::string_view> values) {
    std::string filled;
    filled.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const bool placeholder =
            text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9';
        // Digit d picks values[d - 1]. Anything else gets values.size() and is copied as is. With
        // {"a", "b"}, "%2 of %1" gives "b of a", "%10" gives "a0", and "%3" stays.
        const auto number = placeholder ? static_cast<size_t>(text[i + 1] - '1') : values.size();
        if (number < values.size()) {
            filled += values.begin()[number];
            ++i;
        } else {
            filled += text[i];
        }
    }
    return filled;
}

}  // namespace kivrel::platform::locale

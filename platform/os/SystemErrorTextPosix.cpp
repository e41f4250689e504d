#include <locale.h>
#include <string.h>

#include <system_error>

#include "platform/os/SystemErrorText.h"

namespace kivrel::platform::os {

std::string EnglishSystemErrorText(int error) {
    // The C locale's messages are English and never translated; made once, never freed.
    static const locale_t english = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    if (english == static_cast<locale_t>(nullptr)) return std::generic_category().message(error);
    return strerror_l(error, english);
}

}  // namespace kivrel::platform::os

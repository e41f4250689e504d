// The message-catalogue reader on any bytes: a catalogue file anyone may have damaged is refused
// with a reason or read, never read beyond its bytes, and every translation found ends inside it.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "platform/locale/MessageCatalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string why;
    const auto catalogue = kivrel::platform::locale::MessageCatalogue::Parse(
        std::string(reinterpret_cast<const char*>(data), size), why);
    FUZZ_CHECK((catalogue == nullptr) != why.empty());
    if (catalogue == nullptr) return 0;
    // Keys of the real catalogue, with and without a context; strlen walks each translation to its end.
    for (const char* context : {static_cast<const char*>(nullptr), "tooltip"}) {
        for (const char* original : {"连接设备", "打开参数文件", "", "a"}) {
            if (const char* found = catalogue->Find(context, original)) FUZZ_CHECK(std::strlen(found) > 0);
        }
    }
    return 0;
}

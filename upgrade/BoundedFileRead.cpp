#include "upgrade/BoundedFileRead.h"

#include <cerrno>

#include "platform/SystemErrorText.h"
#include "platform/WholeFile.h"

bool ReadFileUpTo(const std::string& path, size_t maxBytes, const std::string& what, std::string& bytes,
                  std::string& error) {
    int reason = 0;
    if (platform::ReadWholeFile(path, bytes, maxBytes, reason) == platform::FileReadResult::Read) return true;
    if (reason == EFBIG) {
        error = path + ": too large for " + what + " (more than " + std::to_string(maxBytes) + " bytes)";
    } else {
        error = "cannot read " + path + ": " + platform::EnglishSystemErrorText(reason);
    }
    return false;
}

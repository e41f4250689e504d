/*
 * Reads a whole file under a size cap and turns a failed read into one line for the user, telling
 * an oversized file apart from every other failure.
 */
#include "upgrade/BoundedFileRead.h"

#include <cerrno>

#include "platform/os/SystemErrorText.h"
#include "platform/os/WholeFile.h"

namespace kivrel::upgrade {

bool ReadFileUpTo(const std::string& path, size_t maxBytes, const std::string& what, std::string& bytes,
                  std::string& error) {
    int reason = 0;
    if (platform::os::ReadWholeFile(path, bytes, maxBytes, reason) == platform::os::FileReadResult::Read)
        return true;
    // ReadWholeFile reports a file above maxBytes as EFBIG; every other reason goes through the
    // system's English text.
    if (reason == EFBIG) {
        error = path + ": too large for " + what + " (more than " + std::to_string(maxBytes) + " bytes)";
    } else {
        error = "cannot read " + path + ": " + platform::os::EnglishSystemErrorText(reason);
    }
    return false;
}

}  // namespace kivrel::upgrade

#include <system_error>

#include "platform/locale/CatalogueFiles.h"
#include "platform/os/WholeFile.h"

namespace kivrel::platform::locale {

namespace {

// Far above what the windows' few hundred texts take, far below what could hurt.
constexpr size_t kCatalogueMaxBytes = 1024 * 1024;

}  // namespace

std::filesystem::path CatalogueFile(const std::filesystem::path& folder, const std::string& name) {
    return folder / name / "LC_MESSAGES" / "kivrel.mo";
}

std::filesystem::path ProgramCatalogueFolder() {
    std::error_code error;
    // The kernel's own link to the executable: symbolic links on the way there are already resolved.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return program.parent_path().parent_path() / "share" / "locale";
}

std::unique_ptr<const MessageCatalogue> LoadCatalogue(const std::filesystem::path& file, std::string& why) {
    std::string bytes;
    int error = 0;
    switch (platform::os::ReadWholeFile(file, bytes, kCatalogueMaxBytes, error)) {
        case platform::os::FileReadResult::Read:
            return MessageCatalogue::Parse(std::move(bytes), why);
        case platform::os::FileReadResult::Missing:
            why = "missing";
            return nullptr;
        case platform::os::FileReadResult::Failed:
            break;
    }
    why = std::generic_category().message(error);
    return nullptr;
}

}  // namespace kivrel::platform::locale

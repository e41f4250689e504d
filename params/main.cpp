// kivrel-params: a device's parameters from the command line, to back up, compare and restore.
#include <filesystem>
#include <iostream>
#include <system_error>

#include "configurator/core/WindowLanguage.h"
#include "params/ParamsTool.h"
#include "platform/locale/CatalogueFiles.h"
#include "platform/locale/LanguageChoice.h"
#include "platform/locale/UiText.h"
#include "platform/os/InterruptSignals.h"

int main(int argc, char** argv) {
    const std::atomic<bool>& interrupted = kivrel::platform::os::CatchInterruptSignals();
    // The engines' status texts in the desktop's language, as the windows show them.
    const kivrel::configurator::core::WindowLanguage language =
        kivrel::configurator::core::ChooseWindowLanguage(
            "", kivrel::platform::locale::ReadLanguageEnvironment(),
            kivrel::platform::locale::ProgramCatalogueFolder(), "kivrel-params");
    kivrel::platform::locale::UseCatalogue(language.m_catalogue.get());
    // The configurators read Setting.ini in the folder they start in; so does the tool.
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    kivrel::params::ParamsToolIo io{std::cout, std::cerr, folder / "Setting.ini", &interrupted};
    return kivrel::params::RunKivrelParams(std::vector<std::string>(argv + 1, argv + argc), io);
}

#pragma once
#include <QApplication>
#include <QString>
#include <filesystem>
#include <utility>

#include "configurator/core/WindowLanguage.h"
#include "configurator/gui/ApplicationIcon.h"
#include "configurator/gui/CloseOnQuitSignal.h"
#include "configurator/gui/ConfiguratorWindow.h"
#include "configurator/gui/FileDialogStart.h"
#include "configurator/gui/ProgramCommandLine.h"
#include "configurator/gui/QtTranslations.h"
#include "configurator/gui/RunningCopy.h"
#include "platform/locale/CatalogueFiles.h"
#include "platform/locale/UiText.h"
#include "platform/os/ThreadPriority.h"
#include "platform/qt/FileNameDialog.h"
#include "platform/qt/SingleInstance.h"
#include "platform/qt/WindowImageTransfer.h"

namespace kivrel::configurator::gui {

/// The start of both programs: the command line first (--help and --version touch nothing), the
/// windows' language (--lang, else the desktop's; Qt's own dialogs follow it), high priority, one
/// copy per user and display (a later start hands its parameter file to the running copy, which
/// comes forward, says so on stderr and ends), the settings file fixed in the folder that is current
/// at start, then the window with its program logic, and a parameter file given at start, until the
/// window closes. programName: the window caption; fileKind: "*.kvlm" or "*.kvlr"; engineArgs: what
/// the engine takes besides the window and the settings file.
template <typename Dialog, typename Engine, typename... EngineArgs>
int RunConfiguratorProgram(int argc, char** argv, const QString& instanceName, ApplicationIconKind icon,
                           const QString& programName, const QString& fileKind, EngineArgs&&... engineArgs) {
    const auto start = ReadProgramCommandLine(argc, argv, programName.toStdString(), fileKind.toStdString());
    if (const auto* exit = std::get_if<ProgramExit>(&start)) return exit->m_nExitCode;
    // Taken before the window: a file dialog may change the current folder later.
    const std::filesystem::path& paramFile = std::get<ProgramStart>(start).m_paramFile;
    const std::filesystem::path paramPath =
        paramFile.empty() ? std::filesystem::path() : std::filesystem::absolute(paramFile);
    const core::WindowLanguage language = core::ChooseWindowLanguage(
        std::get<ProgramStart>(start).m_strLanguage, platform::locale::ReadLanguageEnvironment(),
        platform::locale::ProgramCatalogueFolder(), programName.toStdString());
    platform::locale::UseCatalogue(language.m_catalogue.get());
    platform::os::RaiseProcessPriority();
    // Qt would act on switches of its own in the command line (-stylesheet, -platform, ...), also
    // after "--"; these programs take none, so it is given the program's name alone.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    platform::qt::SendWindowImagesOverTheConnection();
    QApplication app(qtArgc, qtArgv);
    platform::qt::SingleInstance instance(instanceName);
    if (const auto started = instance.AcquireOrHandOver(paramPath);
        started != platform::qt::SingleInstance::Start::First) {
        return ReportHandOver(started, programName, paramPath);
    }
    InstallQtTranslations(app, language.m_strName);

    const std::filesystem::path iniPath = SettingsFileInCurrentFolder();
    platform::qt::SetFileDialogFolder(FileDialogStartFolder(iniPath.parent_path()));
    QApplication::setWindowIcon(ApplicationIcon(icon));
    // Ties the window to its desktop entry (its icon and launcher) where the window system asks
    // for it by name, as Wayland does.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.kivrel.") + programName);
    ConfiguratorWindow<Dialog, Engine> program(iniPath, std::forward<EngineArgs>(engineArgs)...);
    if (!paramPath.empty()) program.Logic().OpenParamFile(paramPath);
    instance.SetStartHandler([&program](const std::filesystem::path& file) {
        return AnswerLaterStart(
            program.Window(),
            [&program](const std::filesystem::path& path) { return program.Logic().OpenParamFile(path); },
            file);
    });
    CloseOnQuitSignal quitSignal(program.Window());
    program.Window().exec();
    return 0;
}

}  // namespace kivrel::configurator::gui

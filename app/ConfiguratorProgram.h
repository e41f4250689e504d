#pragma once
#include <QApplication>
#include <QString>
#include <filesystem>

#include "app/ApplicationIcon.h"
#include "app/CloseOnQuitSignal.h"
#include "app/ConfiguratorWindow.h"
#include "platform/ThreadPriority.h"
#include "platform/qt/SingleInstance.h"

/// The start of both programs: high priority, one copy per user (a second start brings the first
/// window forward and ends), the settings file fixed in the folder that is current at start, then
/// the window with its program logic until the window closes.
template <typename Dialog, typename Engine>
int RunConfiguratorProgram(int argc, char** argv, const QString& instanceName, ApplicationIconKind icon) {
    platform::RaiseProcessPriority();
    QApplication app(argc, argv);
    SingleInstance instance(instanceName);
    if (!instance.AcquireOrActivate()) return 0;

    const std::filesystem::path iniPath = SettingsFileInCurrentFolder();
    QApplication::setWindowIcon(ApplicationIcon(icon));
    ConfiguratorWindow<Dialog, Engine> program(iniPath);
    instance.SetActivationHandler([&program] { SingleInstance::BringToFront(program.Window()); });
    CloseOnQuitSignal quitSignal(program.Window());
    program.Window().exec();
    return 0;
}

#pragma once
#include <QApplication>
#include <QString>
#include <filesystem>
#include <system_error>

#include "platform/ThreadPriority.h"
#include "platform/qt/ApplicationIcon.h"
#include "platform/qt/SingleInstance.h"

/// The start of both programs: high priority, one copy per user (a second start brings the first
/// window forward and ends), the settings file fixed in the folder that is current at start, then
/// the window with its program logic until the window closes.
/// Dialog: the program's window (its IOwnerWindow, view and frame poster); Engine: its logic.
template <typename Dialog, typename Engine>
int RunConfiguratorProgram(int argc, char** argv, const QString& instanceName, ApplicationIconKind icon) {
    platform::RaiseProcessPriority();
    QApplication app(argc, argv);
    SingleInstance instance(instanceName);
    if (!instance.AcquireOrActivate()) return 0;

    // A file dialog may change the current folder later; the settings stay where they were.
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    const std::filesystem::path iniPath = (error ? std::filesystem::path(".") : folder) / "Setting.ini";

    QApplication::setWindowIcon(ApplicationIcon(icon));
    Dialog dialog(nullptr);
    Engine engine(dialog, dialog, dialog.FramePoster(), iniPath);
    dialog.SetEvents(&engine);
    instance.SetActivationHandler([&dialog] { SingleInstance::BringToFront(dialog); });
    engine.Start();
    dialog.exec();
    // The engine has stopped its threads when the window closed; nothing may reach it any more.
    dialog.SetEvents(nullptr);
    return 0;
}

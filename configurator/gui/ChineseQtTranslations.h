#pragma once
#include <QCoreApplication>

namespace kivrel::configurator::gui {

/// Window thread, after the application object: installs Qt's own Chinese texts (qtbase_zh_CN) for
/// its file dialogs and message-box buttons, whatever the system language, since the windows are
/// Chinese throughout. Without the translations installed (qt6-translations-l10n) Qt's English
/// stays; false then.
bool InstallChineseQtTranslations(QCoreApplication& app);

}  // namespace kivrel::configurator::gui

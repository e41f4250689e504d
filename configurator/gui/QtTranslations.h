#pragma once
#include <QCoreApplication>
#include <string>

namespace kivrel::configurator::gui {

/// Window thread, after the application object: installs Qt's own texts (its file dialogs and
/// message-box buttons) in the windows' language: qtbase_zh_CN for the Chinese originals (catalogue
/// empty), nothing for English (Qt's own), qtbase_NAME for another catalogue. False when Qt's
/// translations for it are not installed (qt6-translations-l10n); Qt's English stays then.
bool InstallQtTranslations(QCoreApplication& app, const std::string& catalogue);

}  // namespace kivrel::configurator::gui

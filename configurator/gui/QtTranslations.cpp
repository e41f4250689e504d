/*
 * Loads Qt's own qtbase catalogue for the windows' language from Qt's translation folder and
 * installs it on the application.
 */
#include "configurator/gui/QtTranslations.h"

#include <QLibraryInfo>
#include <QTranslator>

namespace kivrel::configurator::gui {

bool InstallQtTranslations(QCoreApplication& app, const std::string& catalogue) {
    // English needs no catalogue, and an empty name maps to zh_CN.
    if (catalogue == "en") return true;
    auto* translator = new QTranslator(&app);
    const QString name = catalogue.empty() ? QStringLiteral("zh_CN") : QString::fromStdString(catalogue);
    if (!translator->load(QStringLiteral("qtbase_") + name,
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // A translator that failed to load is deleted at once instead of staying a child of app.
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

}  // namespace kivrel::configurator::gui

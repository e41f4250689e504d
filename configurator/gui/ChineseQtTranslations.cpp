/*
 * Installs Qt's own Chinese translations so its dialogs match the Chinese windows.
 */
#include "configurator/gui/ChineseQtTranslations.h"

#include <QLibraryInfo>
#include <QTranslator>

namespace kivrel::configurator::gui {

bool InstallChineseQtTranslations(QCoreApplication& app) {
    // The translator is parented to the application, which frees it; it is deleted here only when
    // loading fails.
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

}  // namespace kivrel::configurator::gui

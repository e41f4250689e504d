// kivrel-icon-export: writes the programs' painted window icons as PNG files for the hicolor theme,
// so the desktop shows the same icon as the window. Run at build time on the offscreen platform.
// Usage: kivrel-icon-export OUTPUT_FOLDER
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <cstdio>

#include "configurator/gui/ApplicationIcon.h"

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: kivrel-icon-export OUTPUT_FOLDER\n", stderr);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const struct {
        kivrel::configurator::gui::ApplicationIconKind kind;
        const char* name;
    } icons[] = {
        {kivrel::configurator::gui::ApplicationIconKind::RemoteController, "io.kivrel.KivrelBaseMainPC"},
        {kivrel::configurator::gui::ApplicationIconKind::Rover, "io.kivrel.KivrelRoverPC"}};
    for (const auto& icon : icons) {
        for (const int size : {16, 24, 32, 48, 64, 128}) {
            const QString file = QStringLiteral("%1/%2x%2-%3.png").arg(folder).arg(size).arg(icon.name);
            const QPixmap pixmap = kivrel::configurator::gui::ApplicationIcon(icon.kind).pixmap(size, size);
            if (pixmap.width() != size || !pixmap.save(file)) {
                std::fprintf(stderr, "kivrel-icon-export: cannot write %s\n", qPrintable(file));
                return 1;
            }
        }
    }
    return 0;
}

#include <QApplication>

#include "platform/qt/ApplicationIcon.h"
#include "rover/gui/CKivrelRoverPCDlg.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setWindowIcon(ApplicationIcon(ApplicationIconKind::Rover));
    // The window runs without program logic until the link engine is connected to it.
    CKivrelRoverPCDlg dialog(nullptr);
    dialog.exec();
    return 0;
}

#include <QApplication>

#include "base/gui/CKivrelBaseMainPCDlg.h"
#include "platform/qt/ApplicationIcon.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setWindowIcon(ApplicationIcon(ApplicationIconKind::RemoteController));
    // The window runs without program logic until the link engine is connected to it.
    CKivrelBaseMainPCDlg dialog(nullptr);
    dialog.exec();
    return 0;
}

/*
 * Sets QT_XCB_NO_MITSHM to 1 unless already set; it must run before the QApplication.
 */
#include "platform/qt/WindowImageTransfer.h"

#include <QByteArray>
#include <QtGlobal>

namespace kivrel::platform::qt {

void SendWindowImagesOverTheConnection() {
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", QByteArrayLiteral("1"));
}

}  // namespace kivrel::platform::qt

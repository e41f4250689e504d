#include "platform/qt/WindowsFileFilter.h"

#include <QStringList>

QString QtNameFilter(const std::string& windowsFilter) {
    const QStringList parts = QString::fromStdString(windowsFilter).split(u'|');
    QString label = parts.value(0);
    // The label's own "(patterns)" would show twice next to the ones appended below.
    const qsizetype open = label.lastIndexOf(u'(');
    if (open >= 0 && label.endsWith(u')')) label.truncate(open);
    QStringList patterns = parts.value(1).split(u';', Qt::SkipEmptyParts);
    for (QString& pattern : patterns) pattern = pattern.trimmed();
    patterns.removeAll(QString());
    return label.trimmed() + QStringLiteral(" (") + patterns.join(u' ') + u')';
}

#include "platform/qt/RichEditLine.h"

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>

namespace kivrel::platform::qt {

RichEditLine::RichEditLine(QWidget* parent) : QTextEdit(parent) {
    setAcceptRichText(false);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setLineWrapMode(QTextEdit::NoWrap);
    setWordWrapMode(QTextOption::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    document()->setDocumentMargin(0);
    setViewportMargins(2, 0, 0, 0);
}

bool RichEditLine::Shows(const QString& text, const QColor& color) const {
    if (toPlainText() != text) {
        return false;
    }
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            // A fragment without a colour of its own draws in the palette's: not this one.
            if (fragment.fragment().charFormat().foreground() != QBrush(color)) {
                return false;
            }
        }
    }
    return true;
}

void RichEditLine::ReplaceText(const QString& text, const QColor& color) {
    // The error code arrives with every status page and rarely changes: leave the document, its
    // layout and any selection in it alone when nothing would change.
    if (Shows(text, color)) {
        return;
    }
    clear();
    QTextCharFormat format;
    format.setForeground(color);
    QTextCursor(document()).insertText(text, format);
}

void RichEditLine::SetBackgroundColor(const QColor& color) {
    QPalette colors = palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colors.setColor(group, QPalette::Base, color);
    }
    setPalette(colors);
}

QColor RichEditLine::BackgroundColor() const { return palette().color(QPalette::Base); }

}  // namespace kivrel::platform::qt

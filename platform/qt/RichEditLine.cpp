#include "platform/qt/RichEditLine.h"

#include <QTextCharFormat>
#include <QTextCursor>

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

void RichEditLine::ReplaceText(const QString& text, const QColor& color) {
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

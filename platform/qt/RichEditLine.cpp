#include "platform/qt/RichEditLine.h"

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>

RichEditLine::RichEditLine(QWidget* parent) : QTextEdit(parent) {
    setReadOnly(true);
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
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    cursor.setCharFormat(format);
    cursor.insertText(text, format);
}

QColor RichEditLine::TextColor() const {
    const QTextBlock block = document()->firstBlock();
    if (block.length() <= 1) {
        return {};
    }
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::NextCharacter);  // the format of the character before the cursor
    return cursor.charFormat().foreground().color();
}

void RichEditLine::SetBackgroundColor(const QColor& color) {
    QPalette colors = palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colors.setColor(group, QPalette::Base, color);
    }
    setPalette(colors);
}

QColor RichEditLine::BackgroundColor() const { return palette().color(QPalette::Base); }

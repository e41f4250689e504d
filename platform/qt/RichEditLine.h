#pragma once
#include <QColor>
#include <QTextEdit>

namespace kivrel::platform::qt {

// The one-line rich edit: coloured text in a sunken box, scrolled sideways when longer than the
// box, never wrapped.
class RichEditLine : public QTextEdit {
public:
    explicit RichEditLine(QWidget* parent = nullptr);

    /// Replaces the whole content by text, drawn in color.
    void ReplaceText(const QString& text, const QColor& color);
    /// The box's background, in every state (enabled, disabled, inactive).
    void SetBackgroundColor(const QColor& color);
    QColor BackgroundColor() const;

private:
    /// True when the content is text, every character of it in color.
    bool Shows(const QString& text, const QColor& color) const;
};

}  // namespace kivrel::platform::qt

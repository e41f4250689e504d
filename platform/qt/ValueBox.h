#pragma once
#include <QFrame>
#include <QRawFont>
#include <QString>

namespace kivrel::platform::qt {

// The read-only value of a dialog: text left aligned and vertically centred in a 1-pixel sunken
// panel, drawn as a framed label draws it. Live status values change dozens of times a second, so
// it is cheap to repaint: it paints every pixel of its own, the dialog's background included, so a
// new value repaints this box alone and not the dialog behind it; an unchanged text repaints
// nothing; a line of plain ASCII in a fixed-pitch face is set from the face's advances instead
// of going through text shaping each time, and a change repaints only the characters that changed.
class ValueBox : public QFrame {
public:
    explicit ValueBox(const QString& text = {}, QWidget* parent = nullptr);

    QString Text() const { return m_text; }
    /// Repaints when the text differs from the one shown; the same text costs nothing.
    void SetText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    /// Draws the text into rect as the style does for a label, from the glyphs' own advances.
    /// False, having drawn nothing, for text that needs shaping or a fallback face.
    bool DrawAsFixedPitchLine(QPainter& painter, const QRect& rect);

    /// Measures what depends on the font, once for each font.
    void MeasureFont();
    /// What a change of the text from before to after repaints.
    QRect ChangedColumns(const QString& before, const QString& after);

    QString m_text;
    bool m_fontMeasured = false;
    int m_indent = 0;         // from the frame to the text, as a framed label has it
    QRawFont m_face;          // the first face of the font when it has fixed pitch, else invalid
    qreal m_charAdvance = 0;  // of every printable ASCII character in m_face; 0 when they differ
};

}  // namespace kivrel::platform::qt

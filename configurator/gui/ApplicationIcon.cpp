/*
 * Paints the two programs' icons with QPainter: a rounded square in the kind's colour with a
 * light-grey controller or rover on it. Every coordinate is a fraction of the side, so each size
 * scales the same drawing. ApplicationIcon collects one pixmap per size into a QIcon.
 */
#include "configurator/gui/ApplicationIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace kivrel::configurator::gui {

namespace {

// A remote controller: a rounded body with two stick wells and an antenna.
void DrawRemoteController(QPainter& painter, qreal s) {
    // The antenna is drawn first; its lower end at 0.30 sits on the body's top edge, so the body
    // covers its round cap.
    painter.setPen(QPen(QColor(240, 240, 240), s * 0.05, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(s * 0.78, s * 0.30), QPointF(s * 0.88, s * 0.08));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(240, 240, 240));
    painter.drawRoundedRect(QRectF(s * 0.10, s * 0.30, s * 0.80, s * 0.50), s * 0.14, s * 0.14);
    painter.setBrush(QColor(30, 80, 160));
    // The stick wells use the background blue, so they read as holes in the body.
    painter.drawEllipse(QPointF(s * 0.32, s * 0.55), s * 0.12, s * 0.12);
    painter.drawEllipse(QPointF(s * 0.68, s * 0.55), s * 0.12, s * 0.12);
}

// A rover: a body on two wheels with an antenna.
void DrawRover(QPainter& painter, qreal s) {
    painter.setPen(QPen(QColor(240, 240, 240), s * 0.05, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(s * 0.30, s * 0.36), QPointF(s * 0.22, s * 0.12));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(240, 240, 240));
    painter.drawRoundedRect(QRectF(s * 0.12, s * 0.34, s * 0.76, s * 0.24), s * 0.06, s * 0.06);
    // Each wheel is a grey disc of radius 0.13 with a green hub of radius 0.05; at size 16 these
    // are about 2.1 and 0.8 pixels.
    for (const qreal x : {0.30, 0.70}) {
        painter.setBrush(QColor(240, 240, 240));
        painter.drawEllipse(QPointF(s * x, s * 0.74), s * 0.13, s * 0.13);
        painter.setBrush(QColor(20, 120, 60));
        painter.drawEllipse(QPointF(s * x, s * 0.74), s * 0.05, s * 0.05);
    }
}

QPixmap DrawIcon(ApplicationIconKind kind, int size) {
    QPixmap pixmap(size, size);
    // The transparent fill keeps the corners outside the rounded square clear.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    const bool remote = kind == ApplicationIconKind::RemoteController;
    painter.setPen(Qt::NoPen);
    painter.setBrush(remote ? QColor(30, 80, 160) : QColor(20, 120, 60));
    painter.drawRoundedRect(QRectF(0, 0, s, s), s * 0.18, s * 0.18);
    if (remote) {
        DrawRemoteController(painter, s);
    } else {
        DrawRover(painter, s);
    }
    return pixmap;
}

}  // namespace

QIcon ApplicationIcon(ApplicationIconKind kind) {
    QIcon icon;
    // QIcon picks the nearest of these pixmaps for each size it is asked for.
    for (const int size : {16, 24, 32, 48, 64, 128}) {
        icon.addPixmap(DrawIcon(kind, size));
    }
    return icon;
}

}  // namespace kivrel::configurator::gui

/*
 * Draws the program's small icons with QPainter instead of loading them. Painted runs a drawing
 * function on a 16-unit grid into pixmaps for device pixel ratios 1, 2 and 3 and gathers them in
 * one QIcon. Each icon function only supplies the drawing, with Line giving strokes rounded at
 * their ends and corners.
 */
#include "app/widgets/PaintedIcons.h"

#include <functional>

#include <QPainter>
#include <QPixmap>

namespace kw {
namespace {

constexpr int kSize = 16;  // logical pixels; every icon is drawn on this grid

QIcon Painted(const std::function<void(QPainter&)>& draw) {
    QIcon icon;
    for (const int ratio : {1, 2, 3}) {
        // At ratio 2 the pixmap is 32×32 pixels, but with its device pixel ratio set the painter
        // still draws in 0–16 coordinates, so one drawing serves every ratio.
        QPixmap pixmap(kSize * ratio, kSize * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        draw(painter);
        // The painter must let go of the pixmap before it is added to the icon.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QPen Line(const QColor& color, qreal width) {
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

}  // namespace

QIcon LinkIcon(bool linked, const QColor& color) {
    return Painted([linked, color](QPainter& p) {
        p.setPen(Line(color, 1.6));
        p.setBrush(Qt::NoBrush);
        if (linked) {
            // Two links hooked into each other.
            p.drawRoundedRect(QRectF(1.5, 5.0, 8.0, 6.0), 3.0, 3.0);
            p.drawRoundedRect(QRectF(6.5, 5.0, 8.0, 6.0), 3.0, 3.0);
            return;
        }
        // The links apart, with the break marked between them.
        p.drawRoundedRect(QRectF(0.8, 5.0, 5.5, 6.0), 3.0, 3.0);
        p.drawRoundedRect(QRectF(9.7, 5.0, 5.5, 6.0), 3.0, 3.0);
        p.setPen(Line(color, 1.2));
        p.drawLine(QPointF(7.0, 2.0), QPointF(7.6, 4.0));
        p.drawLine(QPointF(9.0, 2.0), QPointF(8.4, 4.0));
        p.drawLine(QPointF(7.0, 14.0), QPointF(7.6, 12.0));
        p.drawLine(QPointF(9.0, 14.0), QPointF(8.4, 12.0));
    });
}

QIcon TriangleIcon(bool up, const QColor& color) {
    return Painted([up, color](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        // Up puts the tip at y 3.5 above a base at 11.5; down mirrors both about the middle line,
        // y 8.
        const qreal tip = up ? 3.5 : 12.5;
        const qreal base = up ? 11.5 : 4.5;
        p.drawPolygon(QPolygonF({QPointF(2.0, base), QPointF(14.0, base), QPointF(8.0, tip)}));
    });
}

QIcon CrossIcon(const QColor& color) {
    return Painted([color](QPainter& p) {
        p.setPen(Line(color, 2.0));
        p.drawLine(QPointF(4.0, 4.0), QPointF(12.0, 12.0));
        p.drawLine(QPointF(12.0, 4.0), QPointF(4.0, 12.0));
    });
}

QIcon RightArrowIcon(const QColor& color) {
    return Painted([color](QPainter& p) {
        p.setPen(Line(color, 2.0));
        p.drawLine(QPointF(2.0, 8.0), QPointF(13.0, 8.0));
        p.drawLine(QPointF(9.0, 4.0), QPointF(13.0, 8.0));
        p.drawLine(QPointF(9.0, 12.0), QPointF(13.0, 8.0));
    });
}

}  // namespace kw

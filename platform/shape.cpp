/*
 * Paints one shape in the stored brush colour, sized to the widget; both setters only store and
 * call update(), so painting follows later.
 */
#include "platform/shape.h"

#include <QPainter>

TShape::TShape(QWidget* parent, Kind kind)
    : QWidget(parent), kind_(kind)
{
}

void TShape::setBrushColor(const QColor& c)
{
    if (brush_ == c)
        return;
    brush_ = c;
    update();
}

void TShape::setKind(Kind k)
{
    kind_ = k;
    update();
}

void TShape::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(brush_);
    // Half a pixel in on each side keeps the 1-pixel outline inside: 14 by 14 becomes 13 by 13.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (kind_ == Circle) {
        const qreal d = qMin(r.width(), r.height());
        p.drawEllipse(QRectF(r.center().x() - d / 2, r.center().y() - d / 2, d, d));
    } else if (kind_ == RoundRect) {
        const qreal radius = qMin(r.width(), r.height()) / 3;
        p.drawRoundedRect(r, radius, radius);
    } else {
        p.drawRect(r);
    }
}

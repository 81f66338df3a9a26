/*
 * Paints the wizards' button glyphs and two motion diagrams with QPainter at fixed pixel
 * coordinates. The glyph functions pass a drawing function to DeferredIcon, while the two picture
 * functions paint at once on a white card and return the pixmap. Both pictures begin with Axes,
 * which leaves its pen and font set on the painter, and both use Arrow to show a direction.
 */
#include "editor/wizards/wizardart.h"

#include "platform/styleicon.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {
// Side of a glyph in pixels. The coordinates in the glyph functions are written for 16 and do not
// scale with it.
constexpr int kGlyph = 16;

QPixmap BlankGlyph()
{
    QPixmap p(kGlyph, kGlyph);
    // A new QPixmap has undefined contents, so it is cleared before anything is painted on it.
    p.fill(Qt::transparent);
    return p;
}

QPixmap CheckMark(const QColor& colour)
{
    QPixmap p = BlankGlyph();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(colour, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath path;
    path.moveTo(3, 8.5);
    path.lineTo(6.5, 12);
    path.lineTo(13, 4);
    g.drawPath(path);
    return p;
}

// Draws a line and a filled triangle whose point lies at to. The two back corners lie head pixels
// from that point, 0.45 rad (about 26 degrees) to either side of the line: from (0,0) to (10,0)
// with head 6 they fall at about (4.6, 2.6) and (4.6, -2.6).
void Arrow(QPainter& g, QPointF from, QPointF to, qreal head = 6)
{
    g.drawLine(from, to);
    const qreal a = qAtan2(to.y() - from.y(), to.x() - from.x());
    const QPointF l(to.x() - head * qCos(a - 0.45), to.y() - head * qSin(a - 0.45));
    const QPointF r(to.x() - head * qCos(a + 0.45), to.y() - head * qSin(a + 0.45));
    QPolygonF tip;
    tip << to << l << r;
    // The tip is filled in the pen's colour; save and restore give the caller its own brush back.
    g.save();
    g.setBrush(g.pen().color());
    g.drawPolygon(tip);
    g.restore();
}

// White card with the X axis (M1) to the right and the Y axis (M2) upwards from origin.
void Axes(QPainter& g, QPointF origin, int width, int top)
{
    // Pixel y grows downwards, so top must be smaller than origin.y() for the Y axis to point up.
    g.setPen(QPen(Qt::black, 1));
    Arrow(g, origin, QPointF(width - 6, origin.y()), 5);
    Arrow(g, origin, QPointF(origin.x(), top), 5);
    QFont f = g.font();
    f.setPixelSize(10);
    g.setFont(f);
    g.drawText(QPointF(width - 34, origin.y() + 12), QStringLiteral("X (M1)"));
    g.drawText(QPointF(origin.x() + 4, top + 8), QStringLiteral("Y (M2)"));
}

QIcon DrawCancelGlyph()
{
    QPixmap p = BlankGlyph();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(0xC8, 0x1E, 0x1E), 2.6, Qt::SolidLine, Qt::RoundCap));
    g.drawLine(QPointF(4, 4), QPointF(12, 12));
    g.drawLine(QPointF(12, 4), QPointF(4, 12));
    return QIcon(p);
}

QIcon DrawVarGlyph()
{
    // A small list: the picker chooses a register or a variable.
    QPixmap p = BlankGlyph();
    QPainter g(&p);
    g.setPen(QColor(0x30, 0x50, 0x90));
    g.setBrush(QColor(0xE8, 0xF0, 0xFF));
    g.drawRect(2, 2, 11, 12);
    // Three text lines, at y = 5, 8 and 11.
    for (int y = 5; y <= 11; y += 3)
        g.drawLine(4, y, 11, y);
    return QIcon(p);
}
} // namespace

QIcon InsertGlyph()
{
    return DeferredIcon([] { return QIcon(CheckMark(QColor(0x1E, 0x8C, 0x2E))); });
}

QIcon OkGlyph()
{
    return DeferredIcon([] { return QIcon(CheckMark(QColor(0x1E, 0x8C, 0x2E))); });
}

QIcon CancelGlyph() { return DeferredIcon(&DrawCancelGlyph); }

QIcon VarGlyph() { return DeferredIcon(&DrawVarGlyph); }

QPixmap LinearMovePicture()
{
    QPixmap p(185, 137);
    p.fill(Qt::white);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // Leaves 15 pixels below the X axis, room for the label whose baseline is 12 pixels under it.
    const QPointF origin(16, 122);
    Axes(g, origin, 185, 6);

    const QPointF from(38, 100);
    const QPointF to(150, 34);
    QFont f = g.font();
    f.setPixelSize(10);
    g.setFont(f);

    // Dashed guides run from both end points to both axes. They are painted first, so the path and
    // the dots cover their ends.
    g.setPen(QPen(QColor(0x90, 0x90, 0x90), 1, Qt::DashLine));
    g.drawLine(QPointF(from.x(), origin.y()), from);
    g.drawLine(QPointF(origin.x(), from.y()), from);
    g.drawLine(QPointF(to.x(), origin.y()), to);
    g.drawLine(QPointF(origin.x(), to.y()), to);

    g.setPen(QPen(QColor(0x00, 0x50, 0xC8), 2));
    g.drawLine(from, to);
    g.setBrush(QColor(0x00, 0x50, 0xC8));
    g.drawEllipse(from, 3, 3);
    g.setBrush(QColor(0xC8, 0x1E, 0x1E));
    g.setPen(QPen(QColor(0xC8, 0x1E, 0x1E), 2));
    g.drawEllipse(to, 3, 3);

    // The velocity arrow runs beside the path.
    g.setPen(QPen(QColor(0x1E, 0x8C, 0x2E), 1.5));
    // The path rises 66 pixels over 112 and this arrow 25 over 42, both about 0.59, so the two
    // look parallel.
    Arrow(g, QPointF(70, 66), QPointF(112, 41), 6);

    g.setPen(Qt::black);
    g.drawText(QPointF(from.x() + 5, from.y() + 13), QStringLiteral("PosM1, PosM2"));
    g.drawText(QPointF(to.x() - 30, to.y() - 8), QStringLiteral("LinX, LinY"));
    g.setPen(QColor(0x1E, 0x8C, 0x2E));
    g.drawText(QPointF(62, 44), QStringLiteral("LinVel"));
    return p;
}

QPixmap CircularMovePicture()
{
    QPixmap p(185, 173);
    p.fill(Qt::white);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const QPointF origin(16, 158);
    Axes(g, origin, 185, 6);
    QFont f = g.font();
    f.setPixelSize(10);
    g.setFont(f);
    g.setPen(Qt::black);
    g.drawText(QPointF(origin.x() - 12, origin.y() + 12), QStringLiteral("(0,0)"));

    const QPointF centre(104, 78);
    const qreal radius = 50;
    g.setPen(QPen(QColor(0x00, 0x50, 0xC8), 2));
    g.setBrush(Qt::NoBrush);
    g.drawEllipse(centre, radius, radius);
    g.setBrush(Qt::black);
    g.setPen(Qt::black);
    g.drawEllipse(centre, 2.5, 2.5);
    g.drawText(QPointF(centre.x() + 4, centre.y() - 4), QStringLiteral("X,Y"));

    // The point where MOVETOCIRC arrives: on the circle towards the origin.
    const qreal toOrigin = qAtan2(origin.y() - centre.y(), origin.x() - centre.x());
    // Both terms use plus because toOrigin was computed in pixel coordinates, with y downwards.
    // From the centre, dx = -88 and dy = 80 give about 137.7 degrees, which puts the point at
    // about (67, 111.6), below and left of the centre.
    const QPointF start(centre.x() + radius * qCos(toOrigin), centre.y() + radius * qSin(toOrigin));
    g.setPen(QPen(QColor(0x90, 0x90, 0x90), 1, Qt::DashLine));
    g.drawLine(origin, start);
    g.setPen(QPen(Qt::black, 1.2));
    g.drawLine(centre, start);
    g.drawText(QPointF((centre.x() + start.x()) / 2 + 4, (centre.y() + start.y()) / 2 + 12), QStringLiteral("R"));
    g.setBrush(QColor(0xC8, 0x1E, 0x1E));
    g.setPen(QColor(0xC8, 0x1E, 0x1E));
    g.drawEllipse(start, 3, 3);
    g.drawText(QPointF(start.x() - 40, start.y() + 24), QStringLiteral("MOVETOCIRC"));

    // The angle A from the X direction to the start radius, and the run along the circle.
    g.setPen(QPen(QColor(0x80, 0x40, 0x00), 1));
    g.setBrush(Qt::NoBrush);
    // The zero line of the angle, drawn 10 pixels past the circle.
    g.drawLine(centre, QPointF(centre.x() + radius + 10, centre.y()));
    // drawArc counts counterclockwise in sixteenths of a degree, while toOrigin grows clockwise on
    // the screen, hence the minus sign. Here -137.7 degrees becomes a span of -2203, clockwise
    // from the X direction to the start radius.
    const qreal startDeg = -qRadiansToDegrees(toOrigin);
    g.drawArc(QRectF(centre.x() - 18, centre.y() - 18, 36, 36), 0, int(startDeg * 16));
    g.drawText(QPointF(centre.x() + 16, centre.y() + 22), QStringLiteral("A"));

    g.setPen(QPen(QColor(0x1E, 0x8C, 0x2E), 2));
    const QRectF outer(centre.x() - radius - 8, centre.y() - radius - 8, 2 * (radius + 8), 2 * (radius + 8));
    // Starts at 20 degrees and sweeps 70 counterclockwise, so it ends at the 90 degrees used for
    // endA.
    g.drawArc(outer, 20 * 16, 70 * 16);
    const qreal endA = qDegreesToRadians(90.0);
    // This angle is counterclockwise, so y is subtracted: the tip comes to (104, 20), the top of
    // the outer arc.
    const QPointF tip(centre.x() + (radius + 8) * qCos(endA), centre.y() - (radius + 8) * qSin(endA));
    // A short run to the left, the direction in which the arc passes its top.
    Arrow(g, QPointF(tip.x() + 6, tip.y() + 0.5), QPointF(tip.x() - 1, tip.y()), 6);
    g.setPen(QColor(0x1E, 0x8C, 0x2E));
    g.drawText(QPointF(centre.x() + 34, centre.y() - radius - 2), QStringLiteral("DOCIRC"));
    return p;
}

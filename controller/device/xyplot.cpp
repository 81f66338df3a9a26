#include "controller/device/xyplot.h"

#include "common/numtext.h"
#include "controller/device/userregs.h"

#include <algorithm>
#include <cmath>

XYSettings XYSettings::FromTexts(const QString& scale, const QString& offsetX, const QString& offsetY)
{
    XYSettings s;
    float f = 0;
    s.scaleOk = TextToFloatEitherSeparator(scale, f);
    s.scale = s.scaleOk ? f : 0;
    s.offsetXOk = TryStrToInt(offsetX, s.offsetX);
    if (!s.offsetXOk)
        s.offsetX = 0;
    s.offsetYOk = TryStrToInt(offsetY, s.offsetY);
    if (!s.offsetYOk)
        s.offsetY = 0;
    return s;
}

namespace {
double Finite(float position) { return std::isfinite(position) ? double(position) : 0.0; }

// Before a pixel coordinate becomes an int it lies within the limit; NaN cannot arise from
// finite positions, but is mapped to 0 all the same.
int ToPixel(double v)
{
    if (std::isnan(v))
        return 0;
    return int(std::clamp(v, -XYPlot::kPixelLimit, XYPlot::kPixelLimit)); // truncates toward zero
}
} // namespace

double XYPlot::PosToPixelX(const XYSettings& s, float position)
{
    if (!s.scaleOk || !s.offsetXOk)
        return 0;
    return s.scale * Finite(position) + s.offsetX;
}

double XYPlot::PosToPixelY(const XYSettings& s, float position)
{
    if (!s.scaleOk || !s.offsetYOk)
        return 0;
    return double(kImageSize) - s.scale * Finite(position) - s.offsetY;
}

XYPoint XYPlot::Point(const XYSettings& s, float m1, float m2)
{
    return {ToPixel(PosToPixelX(s, m1)), ToPixel(PosToPixelY(s, m2))};
}

XYPlot::Step XYPlot::Advance(const XYPoint& p)
{
    Step step;
    // Magnitudes of the coordinates, not of their differences: a point that grows by 100
    // pixels or more in one tick is not joined at once.
    if (std::abs(p.x) < std::abs(Last.x) + 100 && std::abs(p.y) < std::abs(Last.y) + 100) {
        step.moveTo = true;
        step.drawLine = p != Last;
    }
    Last = p;
    Current = p;
    return step;
}

bool XYPlot::Cursor(const XYSettings& s, int mouseX, int mouseY, qint64& x, qint64& y)
{
    if (!s.offsetXOk || !s.offsetYOk)
        return false;
    x = qint64(mouseX) - s.offsetX;
    y = qint64(kImageSize) - mouseY - s.offsetY;
    return true;
}

QString XYCurrentText(const XYPoint& p)
{
    return QStringLiteral("Pozycja aktualna X:%1 Y:%2").arg(p.x).arg(p.y);
}

QString XYCursorText(qint64 x, qint64 y) { return QStringLiteral("Kursor X:%1 Y:%2").arg(x).arg(y); }

QString XYMarkerText(const XYPoint& p) { return QStringLiteral("(X:%1,Y:%2)").arg(p.x).arg(p.y); }

#pragma once
#include <QString>
#include <cstdint>

// The arithmetic of the X/Y view without its window: drive positions to image pixels, the
// filter that keeps sudden jumps out of the trace, and the cursor read-out.

struct XYSettings {
    // Each setting as read from its edit; a text that does not convert leaves ok false.
    bool scaleOk = true;
    double scale = 1;
    bool offsetXOk = true;
    int offsetX = 250;
    bool offsetYOk = true;
    int offsetY = 250;

    static XYSettings FromTexts(const QString& scale, const QString& offsetX, const QString& offsetY);
};

struct XYPoint {
    int x = 0;
    int y = 0;
    bool operator==(const XYPoint& o) const { return x == o.x && y == o.y; }
    bool operator!=(const XYPoint& o) const { return !(*this == o); }
};

class XYPlot {
public:
    static constexpr int kImageSize = 500;
    // Pixel coordinates are kept within this range, far beyond the image, so that a line to
    // a clamped point leaves the image where the true line would and every sum stays an int.
    static constexpr double kPixelLimit = 1000000.0;

    // scale x position + X offset; 0 when the scale or the X offset does not convert.
    static double PosToPixelX(const XYSettings& s, float position);
    // image height - scale x position - Y offset; 0 when the scale or the Y offset does not convert.
    static double PosToPixelY(const XYSettings& s, float position);
    // The point of the two positions, each coordinate truncated toward zero. A position that
    // is not a finite number counts as 0.
    static XYPoint Point(const XYSettings& s, float m1, float m2);

    // One plot step: whether the pen moves to the new point and whether a line joins it.
    struct Step {
        bool moveTo = false; // the pen moves to the point
        bool drawLine = false; // a line from the pen position to the point
    };
    Step Advance(const XYPoint& p);

    // Cursor read-out of the mouse at image pixel (X, Y), relative to the origin; false when
    // an offset does not convert.
    static bool Cursor(const XYSettings& s, int mouseX, int mouseY, qint64& x, qint64& y);

    XYPoint Last{250, 250};
    XYPoint Current{250, 250};
};

// The status texts (the same Polish texts in both languages).
QString XYCurrentText(const XYPoint& p);
QString XYCursorText(qint64 x, qint64 y);
QString XYMarkerText(const XYPoint& p);

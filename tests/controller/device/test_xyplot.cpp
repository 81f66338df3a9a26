// The X/Y view's arithmetic: positions to pixels, the jump filter, the cursor read-out.
#include "controller/device/xyplot.h"
#include "tests/controller/device/bytes.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace {
XYSettings Settings(const char* scale, const char* ox, const char* oy)
{
    return XYSettings::FromTexts(QLatin1String(scale), QLatin1String(ox), QLatin1String(oy));
}
} // namespace

TEST(XYPlot, PointsOfPositions)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const int limit = int(XYPlot::kPixelLimit);
    struct Case {
        const char* scale;
        const char* ox;
        const char* oy;
        float m1, m2;
        int x, y;
    } cases[] = {
        {"1", "250", "250", 0, 0, 250, 250},
        {"1", "250", "250", 100, 50, 350, 200},
        {"2", "0", "0", 10, 10, 20, 480},
        {"0,5", "0", "0", 3, 3, 1, 498}, // either separator; truncated toward zero
        {"0.5", "0", "0", -3, -3, -1, 501},
        {"1", "250", "250", nan, inf, 250, 250}, // not finite counts as 0
        {"1", "250", "250", -inf, nan, 250, 250},
        {"1", "250", "250", 3e38f, -3e38f, limit, limit}, // clamped, no undefined conversion
        {"1e30", "0", "0", 1e30f, 1e30f, limit, -limit},
        {"1e300", "0", "0", 1, 1, 0, 0},       // a scale beyond a float does not convert
        {"abc", "250", "250", 100, 100, 0, 0}, // a setting that does not convert gives 0
        {"1", "x", "250", 100, 100, 0, 150},
        {"1", "250", "", 100, 100, 350, 0},
        {"1", "2147483647", "-2147483648", 1e9f, -1e9f, limit, limit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scale) + " " + c.ox + " " + c.oy + " " + std::to_string(c.m1) + " "
                     + std::to_string(c.m2));
        const XYPoint p = XYPlot::Point(Settings(c.scale, c.ox, c.oy), c.m1, c.m2);
        EXPECT_EQ(p.x, c.x);
        EXPECT_EQ(p.y, c.y);
    }
    EXPECT_EQ(XYCurrentText({350, 200}), QStringLiteral("Pozycja aktualna X:350 Y:200"));
    EXPECT_EQ(XYMarkerText({350, 200}), QStringLiteral("(X:350,Y:200)"));
}

TEST(XYPlot, JumpFilterComparesMagnitudes)
{
    XYPlot plot;
    EXPECT_EQ(plot.Last, (XYPoint{250, 250}));
    // The first point at the centre equals the last point: the pen moves, no line.
    XYPlot::Step s = plot.Advance({250, 250});
    EXPECT_TRUE(s.moveTo);
    EXPECT_FALSE(s.drawLine);
    // 400 is not below 250 + 100: nothing drawn, but the last point follows.
    s = plot.Advance({400, 250});
    EXPECT_FALSE(s.moveTo);
    EXPECT_FALSE(s.drawLine);
    EXPECT_EQ(plot.Last, (XYPoint{400, 250}));
    EXPECT_EQ(plot.Current, (XYPoint{400, 250}));
    // The next point near it is joined to the pen position.
    s = plot.Advance({402, 251});
    EXPECT_TRUE(s.moveTo);
    EXPECT_TRUE(s.drawLine);
    // A 300-pixel jump toward the origin is drawn.
    s = plot.Advance({100, 250});
    EXPECT_TRUE(s.drawLine);
    // Growth of exactly 100 in y is held back; negative coordinates count by magnitude.
    s = plot.Advance({100, 350});
    EXPECT_FALSE(s.moveTo);
    s = plot.Advance({-150, 349});
    EXPECT_TRUE(s.drawLine);
    s = plot.Advance({-250, 349});
    EXPECT_FALSE(s.moveTo);
    // Clamped far points keep the sums in range.
    s = plot.Advance({int(XYPlot::kPixelLimit), -int(XYPlot::kPixelLimit)});
    EXPECT_FALSE(s.moveTo);
    s = plot.Advance({int(XYPlot::kPixelLimit), -int(XYPlot::kPixelLimit)});
    EXPECT_TRUE(s.moveTo);
    EXPECT_FALSE(s.drawLine);
}

TEST(XYPlot, CursorRelativeToTheOrigin)
{
    qint64 x = 0, y = 0;
    ASSERT_TRUE(XYPlot::Cursor(Settings("1", "250", "250"), 300, 100, x, y));
    EXPECT_EQ(XYCursorText(x, y), QStringLiteral("Kursor X:50 Y:150"));
    ASSERT_TRUE(XYPlot::Cursor(Settings("abc", "0", "0"), 0, 499, x, y)); // the scale plays no part
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 1);
    ASSERT_TRUE(XYPlot::Cursor(Settings("1", "-2147483648", "-2147483648"), 499, 0, x, y));
    EXPECT_EQ(x, 499 + 2147483648LL);
    EXPECT_EQ(y, 500 + 2147483648LL);
    x = y = 7;
    EXPECT_FALSE(XYPlot::Cursor(Settings("1", "2.5", "250"), 1, 1, x, y));
    EXPECT_FALSE(XYPlot::Cursor(Settings("1", "250", ""), 1, 1, x, y));
    EXPECT_EQ(x, 7);
}

/*
 * Turns drive and program state codes, speeds and positions into the texts and colours of the
 * status display. The look functions keep no state and return a default look for a code they don't
 * know. ErrorBlink holds the phase of one field between refreshes, so each field needs its own
 * object, stepped once per refresh while its look is Blink and reset otherwise.
 */
#include "controller/device/drivestatus.h"

#include "common/numtext.h"
#include "platform/colorcodes.h"

#include <cmath>

namespace {
// The byte order is blue, green, red: kLightBlue has blue E6, green D8 and red AD.
constexpr uint32_t kLightGrey = 0xD3D3D3;
constexpr uint32_t kLightBlue = 0xE6D8AD;
constexpr uint32_t kRed = 0x0000FF;

DriveStatusLook Steady(const char* text, bool isKey, uint32_t color)
{
    DriveStatusLook l;
    l.kind = DriveStatusLook::Steady;
    l.text = text;
    l.textIsKey = isKey;
    l.color = color;
    return l;
}

DriveStatusLook Blinking(const char* key)
{
    DriveStatusLook l;
    l.kind = DriveStatusLook::Blink;
    l.text = key;
    l.textIsKey = true;
    return l;
}
} // namespace

DriveStatusLook LookOfDriveStatus(uint8_t code)
{
    switch (code) {
    case 0: return Steady("IDS_298", true, kLightGrey);
    case 1: return Steady("IDS_299", true, clOrange);
    case 2: return Steady("IDS_300", true, clLit);
    case 3: return Steady("IDS_301", true, clLit);
    case 4: return Steady("IDS_302", true, kLightBlue);
    case 5: return Blinking("IDS_305");
    case 6: return Steady("IDS_303", true, clLit);
    case 7: return Blinking("IDS_306");
    case 8: return Steady("IDS_304", true, clOrange);
    case 9: return Steady("Limit L", false, clOrange);
    case 10: return Steady("Limit R", false, clOrange);
    default: return {};
    }
}

ProgramStateLook LookOfProgramState(uint8_t state)
{
    switch (state) {
    case 0: return {true, "IDS_274", kLightGrey};
    case 1: return {true, "IDS_275", clRunning};
    case 2: return {true, "IDS_276", clOrange};
    case 3: return {true, "IDS_277", kRed};
    default: return {};
    }
}

// Successive calls give red, red, window colour, window colour, red. Reset leaves red_ as it was,
// but the next Step sets it to red again.
bool ErrorBlink::Step()
{
    if (!active_) {
        active_ = true;
        red_ = true;
        ticks_ = 0;
        return red_;
    }
    if (++ticks_ > 1) {
        ticks_ = 0;
        red_ = !red_;
    }
    return red_;
}

// The largest bound is tested first. 12345.6 reads 12346 and 1234.56 reads 1234.6; NaN fails every
// comparison and reaches the last line.
QString SpeedText(float speed, int decimalPoint, QChar sep)
{
    const double v = speed;
    // Only the signed value counts for the middle row: -2500 keeps the small values' decimals.
    if (std::fabs(v) >= 10000)
        return FormatFixedPrecision(v, 7, 0, sep);
    if (v >= 1000)
        return FormatFixedPrecision(v, 6, 1, sep);
    return FormatFixedPrecision(v, 6, decimalPoint, sep);
}

// Unlike SpeedText, both bounds ignore the sign, so -2500 gets one decimal. Large values keep 8
// digits instead of 7: 12345678 stays whole here, while a speed would read 12345680.
QString PositionText(float position, int decimalPoint, QChar sep)
{
    const double v = position;
    if (std::fabs(v) >= 10000)
        return FormatFixedPrecision(v, 8, 0, sep);
    if (std::fabs(v) >= 1000)
        return FormatFixedPrecision(v, 6, 1, sep);
    return FormatFixedPrecision(v, 6, decimalPoint, sep);
}

QString EncoderPositionText(float position, int decimalPoint, QChar sep)
{
    return FormatFixedPrecision(double(position), 6, decimalPoint, sep);
}

QString SpeedCaption(const QString& prefix, const QString& unit)
{
    return prefix + unit + QStringLiteral("/s]");
}

QString UnitCaption(const QString& prefix, const QString& unit) { return prefix + unit + QStringLiteral("]"); }

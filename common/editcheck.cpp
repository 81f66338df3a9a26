/*
 * Turns the text of a number field into a value within its range, telling apart "no number" and
 * "number moved to a limit". The float check unifies the separators, parses with TryStrToFloat,
 * clamps, and writes the result back with FormatGeneral. The integer check scans the digits
 * itself.
 */
#include "common/editcheck.h"

#include "common/numtext.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

const char* const kParamErrorText = "Zbyt duża/mała wartosc parametru lub użyto niewłasciwego znaku przecinka";
const char* const kParamErrorCaption = "Błąd parametru";

FloatEditCheck CheckFloatEdit(const QString& typed, float max, float min, QChar decimalSep)
{
    FloatEditCheck r;
    QString text = typed;
    if (decimalSep == QLatin1Char('.'))
        text.replace(QLatin1Char(','), QLatin1Char('.'));
    else
        text.replace(QLatin1Char('.'), decimalSep);

    double d = 0;
    // Refused before the cast below, which could not represent such a value as a finite float.
    if (!TryStrToFloat(text, decimalSep, d) || std::fabs(d) > double(FLT_MAX))
        return r;
    float v = static_cast<float>(d);
    if (v > max) {
        v = max;
        r.clamped = true;
    }
    if (!(v >= min)) {
        v = min;
        r.clamped = true;
    }
    r.ok = true;
    r.value = v;
    // Only the text is rounded: 1234.56 is written back as 1234.6 while the value keeps its float
    // precision.
    r.text = FormatGeneral(v, 5, decimalSep);
    return r;
}

bool CheckIntText(const QString& typed, long long min, long long max, long long& value, bool& clamped)
{
    const QString t = typed.trimmed();
    int i = 0;
    bool negative = false;
    if (!t.isEmpty() && (t[0] == QLatin1Char('+') || t[0] == QLatin1Char('-'))) {
        negative = t[0] == QLatin1Char('-');
        ++i;
    }
    if (i >= t.size())
        return false;
    // Saturates far beyond any range a field has: an overlong number is still a number.
    constexpr long long kBig = 1LL << 53;
    long long v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < QLatin1Char('0') || t[i] > QLatin1Char('9'))
            return false;
        // Capping at each digit keeps v * 10 + 9 near 9e16 at most, so no length of text
        // overflows.
        v = std::min(kBig, v * 10 + (t[i].unicode() - '0'));
    }
    if (negative)
        v = -v;
    clamped = v < min || v > max;
    value = std::clamp(v, min, max);
    return true;
}

#include "common/editcheck.h"

#include "common/numtext.h"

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
    r.text = FormatGeneral(v, 5, decimalSep);
    return r;
}

/*
 * Converts between text and numbers with a decimal separator the caller chooses, whatever locale
 * the process runs under. Parsing checks the grammar by hand while building a copy with '.' as its
 * point, and only a copy that passes goes to strtod; the throwing and either-separator forms rest
 * on that parser. Formatting prints with snprintf, trims or pads while the point is still '.', and
 * puts in the wanted separator last. The key filters and looser text tests serve typed input.
 */
#include "common/numtext.h"

#include "common/userlocale.h"

#include <QByteArray>
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

EConvertError::EConvertError(const QString& text)
    : std::runtime_error(QStringLiteral("'%1' is not a valid floating point value").arg(text).toStdString())
{
}

namespace {
bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// strtod and printf follow LC_NUMERIC, which a Qt application takes from the user's
// environment: under a comma locale "5.5" would read as 5 and 5.5 print as "5,5". The
// conversions below run in the C locale on this thread, whatever the process has set.
class CNumericScope {
public:
    // uselocale hands back the thread's former locale, which the destructor restores. previous_
    // stays null when the C locale could not be created; nothing was switched then, so nothing is
    // restored.
    CNumericScope()
        : previous_(CLocale() ? uselocale(CLocale()) : nullptr)
    {
    }
    ~CNumericScope()
    {
        if (previous_)
            uselocale(previous_);
    }
    // A copy would restore the former locale a second time, possibly in the middle of another
    // scope.
    CNumericScope(const CNumericScope&) = delete;
    CNumericScope& operator=(const CNumericScope&) = delete;

private:
    static locale_t CLocale()
    {
        // Created once and kept for the life of the process, since any thread may have it in use.
        static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", nullptr);
        return c;
    }
    locale_t previous_;
};
} // namespace

bool IsNumericChar(QChar c)
{
    return IsDigit(c) || c == QLatin1Char(',') || c == QLatin1Char('-') || c.unicode() == 8;
}

QChar NumericKeyFilter(QChar c)
{
    switch (c.unicode()) {
    // Control characters that pass although they belong to no number.
    case 3: case 8: case 13: case 22:
        return c;
    default:
        return IsNumericChar(c) ? c : QChar(0);
    }
}

QChar NumberKeyFilter(QChar c)
{
    switch (c.unicode()) {
    case 3: case 8: case 13: case 22:
    case '.': case ',': case '-': case '+': case 'e': case 'E':
        return c;
    default:
        return IsDigit(c) ? c : QChar(0);
    }
}

// Checks the characters only, not that a digit is present: "-" and "." both pass, so a true result
// does not promise that a conversion succeeds.
bool IsNumericText(const QString& text)
{
    if (text.isEmpty())
        return false;
    int i = 0;
    if (text[0] == QLatin1Char('-') || text[0] == QLatin1Char('+'))
        ++i;
    bool sep = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (IsDigit(c))
            continue;
        if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && !sep) {
            sep = true;
            continue;
        }
        return false;
    }
    return true;
}

int TextToFloatLocale(const QString& text, float& value)
{
    const QChar dp = UserDecimalPoint();
    QString work = text;
    bool hadDot = false;
    for (int i = 0; i < work.size(); ++i) {
        const QChar c = work[i];
        if (IsDigit(c))
            continue;
        // This looks at the start of the text, not at this position: "-1-2" gets through the loop
        // and StrToFloat then throws.
        if (c == QLatin1Char('-') && text.startsWith(QLatin1Char('-')))
            continue;
        if (c == QLatin1Char('.')) {
            // Under a comma locale "5.5" becomes "5,5", which StrToFloat then reads with ',' as
            // its separator. A typed ',' is refused under either locale.
            work[i] = dp;
            hadDot = true;
            continue;
        }
        return 0;
    }
    value = static_cast<float>(StrToFloat(work, dp));
    return hadDot ? 2 : 1;
}

// "A12" gives prefix "A", value 12 and true. An empty text or a leading digit leaves both outputs
// untouched; a text without digits becomes the prefix with value 0, and the result is false.
bool SplitPrefixAndNumber(const QString& text, QString& prefix, float& value)
{
    if (text.isEmpty() || IsDigit(text[0]))
        return false;
    int first = -1;
    for (int i = 0; i < text.size(); ++i)
        if (IsDigit(text[i])) {
            first = i;
            break;
        }
    value = 0;
    if (first < 0) {
        prefix = text;
        return false;
    }
    prefix = text.left(first);
    const QString tail = text.mid(first);
    if (!IsNumericText(tail))
        return false;
    try {
        // Only a plain run of digits counts: "A1.5" still sets the prefix and the value 1.5, but
        // returns false because the conversion reports 2. The throw is left to a run of digits too
        // large for a double.
        return TextToFloatLocale(tail, value) == 1;
    } catch (const EConvertError&) {
        return false;
    }
}

double StrToDoubleC(const char* text)
{
    const CNumericScope cLocale;
    return std::strtod(text, nullptr);
}

bool TryStrToFloat(const QString& text, QChar decimalSep, double& value)
{
    const QString t = text.trimmed();
    int i = 0;
    const int n = t.size();
    QByteArray c; // normalised for strtod: C locale
    if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        c.append(char(t[i++].unicode()));
    // Digits on both sides of the separator count together, so "5." and ".5" are numbers while "."
    // alone is not.
    int digits = 0;
    while (i < n && IsDigit(t[i])) {
        c.append(char(t[i++].unicode()));
        ++digits;
    }
    if (i < n && t[i] == decimalSep) {
        c.append('.');
        ++i;
        while (i < n && IsDigit(t[i])) {
            c.append(char(t[i++].unicode()));
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (i < n && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        c.append('e');
        ++i;
        if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
            c.append(char(t[i++].unicode()));
        int ed = 0;
        while (i < n && IsDigit(t[i])) {
            c.append(char(t[i++].unicode()));
            ++ed;
        }
        if (ed == 0)
            return false;
    }
    // Whatever the grammar did not consume refuses the text: "12 3", "0x10", or a separator other
    // than the given one.
    if (i != n)
        return false;
    const double v = StrToDoubleC(c.constData());
    // "1e999" fits the grammar but overflows to infinity; it is refused and the caller's value
    // stays as it was.
    if (!std::isfinite(v))
        return false;
    value = v;
    return true;
}

double StrToFloat(const QString& text, QChar decimalSep)
{
    double v = 0;
    if (!TryStrToFloat(text, decimalSep, v))
        throw EConvertError(text);
    return v;
}

bool TextToFloatEitherSeparator(const QString& text, float& value)
{
    QString t = text;
    // A text with both separators is refused: "1,234.5" becomes "1.234.5", and the second point is
    // left over.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    double d = 0;
    if (!TryStrToFloat(t, QLatin1Char('.'), d) || std::fabs(d) > double(FLT_MAX))
        return false;
    value = float(d);
    return true;
}

bool TryStrToInt(const QString& text, int& value)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    int i = 0;
    bool neg = false;
    if (t[0] == QLatin1Char('+') || t[0] == QLatin1Char('-')) {
        neg = t[0] == QLatin1Char('-');
        ++i;
    }
    if (i >= t.size())
        return false;
    long long v = 0;
    for (; i < t.size(); ++i) {
        if (!IsDigit(t[i]))
            return false;
        v = v * 10 + (t[i].unicode() - '0');
        // Tested at each digit so that v cannot overflow. 2147483648 is let through here because
        // it is valid with a minus sign; the test after the loop refuses it without one.
        if (v > 2147483648LL)
            return false;
    }
    if (neg)
        v = -v;
    if (v > 2147483647LL)
        return false;
    value = static_cast<int>(v);
    return true;
}

int StrToIntDef(const QString& text, int def)
{
    int v;
    return TryStrToInt(text, v) ? v : def;
}

QString FormatGeneral(double value, int precision, QChar decimalSep, int expDigits)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? QStringLiteral("NAN") : (value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF"));
    if (value == 0)
        return QStringLiteral("0");
    if (precision < 1)
        precision = 1;
    if (precision > 17)
        precision = 17;
    const CNumericScope cLocale;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, value);
    // buf: [-]d.ddddde[+-]xx
    const char* e = std::strchr(buf, 'e');
    // The exponent is taken from the rounded print, not from the value: 9.9996 at precision 4
    // prints as 1.000e+01, so it counts as having two digits before the point.
    const int exp10 = std::atoi(e + 1);
    QString out;
    if (exp10 + 1 <= precision && std::fabs(value) >= 0.00001) {
        // 1234.56 at precision 5 has exponent 3, which leaves 5 - 1 - 3 = 1 decimal: "1234.6".
        const int decimals = std::max(0, precision - 1 - exp10);
        std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
        QString s = QString::fromLatin1(buf);
        // Zeros are cut only behind a point; otherwise 100 would shrink to 1.
        if (s.contains(QLatin1Char('.'))) {
            while (s.endsWith(QLatin1Char('0')))
                s.chop(1);
            if (s.endsWith(QLatin1Char('.')))
                s.chop(1);
        }
        if (s == QLatin1String("-0"))
            s = QStringLiteral("0");
        out = s;
    } else {
        // buf still holds the exponent print here: 123456 at precision 5 is "1.2346e+05" and
        // becomes "1.2346E+005" with three exponent digits.
        QString mant = QString::fromLatin1(buf, int(e - buf));
        if (mant.contains(QLatin1Char('.'))) {
            while (mant.endsWith(QLatin1Char('0')))
                mant.chop(1);
            if (mant.endsWith(QLatin1Char('.')))
                mant.chop(1);
        }
        QString ex = QString::number(std::abs(exp10));
        while (ex.size() < expDigits)
            ex.prepend(QLatin1Char('0'));
        out = mant + QLatin1Char('E') + (exp10 < 0 ? QLatin1Char('-') : QLatin1Char('+')) + ex;
    }
    out.replace(QLatin1Char('.'), decimalSep);
    return out;
}

QString FormatFixed(double value, int decimals, QChar decimalSep)
{
    if (!std::isfinite(value))
        return FormatGeneral(value, 15, decimalSep);
    if (decimals < 0)
        decimals = 0;
    if (decimals > 18)
        decimals = 18;
    const CNumericScope cLocale;
    // The largest double has 309 digits before the point; with a sign, the point and 18 decimals
    // it still fits.
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    QString s = QString::fromLatin1(buf);
    if (s.startsWith(QLatin1Char('-'))) {
        // A negative value that rounds to nothing loses its sign: -0.001 with 2 decimals prints
        // "-0.00" and is returned as "0.00".
        bool allZero = true;
        for (int i = 1; i < s.size(); ++i)
            if (s[i] != QLatin1Char('0') && s[i] != QLatin1Char('.'))
                allZero = false;
        if (allZero)
            s.remove(0, 1);
    }
    s.replace(QLatin1Char('.'), decimalSep);
    return s;
}

QString FormatFixedPrecision(double value, int precision, int digits, QChar decimalSep)
{
    if (!std::isfinite(value))
        return FormatGeneral(value, 15, decimalSep);
    precision = std::clamp(precision, 1, 17);
    digits = std::clamp(digits, 0, 18);
    if (value == 0)
        return FormatFixed(0, digits, decimalSep);
    const CNumericScope cLocale;
    char buf[400];
    // The exponent after rounding to `precision` digits decides (9.9999996 becomes 10.000000).
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, value);
    const int exp10 = std::atoi(std::strchr(buf, 'e') + 1);
    if (exp10 + 1 > precision)
        return FormatGeneral(value, precision, decimalSep);
    // 123.456 with precision 4 and 3 digits has exponent 2, so one decimal is kept: "123.5",
    // padded below to "123.500". The test above ensures that this never goes negative.
    const int rounded = std::min(digits, precision - 1 - exp10);
    QString s = FormatFixed(value, rounded, QLatin1Char('.'));
    if (digits > rounded) {
        // With no decimals FormatFixed writes no point, so it is added before the zeros: 1234 with
        // precision 4 and 2 digits becomes "1234.00".
        if (rounded == 0)
            s += QLatin1Char('.');
        s += QString(digits - rounded, QLatin1Char('0'));
    }
    s.replace(QLatin1Char('.'), decimalSep);
    return s;
}

#pragma once
#include <QChar>
#include <QString>
#include <stdexcept>

// Raised by the strict text-to-number conversions, as the platform's conversion error.
class EConvertError : public std::runtime_error {
public:
    explicit EConvertError(const QString& text);
};

bool IsNumericChar(QChar c);
// Returns the character to keep, or QChar(0) to drop the key press.
QChar NumericKeyFilter(QChar c);
// The same for fields that must never lose a character of a typed number: digits, either
// decimal separator, signs and the exponent letter pass.
QChar NumberKeyFilter(QChar c);
bool IsNumericText(const QString& text);
// 0: a character other than digits, a leading '-' or '.'; 1: converted; 2: converted, the text held a '.'.
// Throws EConvertError when the characters pass but the text is no number.
int TextToFloatLocale(const QString& text, float& value);
bool SplitPrefixAndNumber(const QString& text, QString& prefix, float& value);

// Strict conversions: optional blanks around, optional sign, digits with at most one
// decimal separator (only the one given), optional exponent. No inf, nan or hex.
bool TryStrToFloat(const QString& text, QChar decimalSep, double& value);
double StrToFloat(const QString& text, QChar decimalSep); // throws EConvertError
// The strict form with either decimal separator, within the range of a 32-bit float (typed
// values and numbers of the configuration file).
bool TextToFloatEitherSeparator(const QString& text, float& value);
// strtod with '.' as the decimal point, whatever locale the process runs under.
double StrToDoubleC(const char* text);
// Optional blanks around, optional sign, decimal digits.
bool TryStrToInt(const QString& text, int& value);
int StrToIntDef(const QString& text, int def);

// The general float format: `precision` significant digits, fixed notation while at most
// `precision` digits precede the point and |v| >= 0.00001, else d.dddE+xxx with at least
// `expDigits` exponent digits; trailing zeros removed.
QString FormatGeneral(double value, int precision, QChar decimalSep, int expDigits = 3);
// Fixed notation with `decimals` decimals (the platform's fixed float format).
QString FormatFixed(double value, int decimals, QChar decimalSep);
// The fixed format with a precision: rounded to `precision` significant digits or to
// `digits` decimals, whichever keeps fewer, then written with exactly `digits` decimals;
// more than `precision` digits before the point fall back to the general format.
QString FormatFixedPrecision(double value, int precision, int digits, QChar decimalSep);

#pragma once
#include <QChar>
#include <QString>

// The texts of the parameter error box.
extern const char* const kParamErrorText;
extern const char* const kParamErrorCaption;

// What the float edit check makes of a typed text.
struct FloatEditCheck {
    bool ok = false;      // a number; otherwise nothing below holds
    bool clamped = false; // it lay outside [min, max]
    float value = 0;
    QString text;         // the value written back, 5 significant digits
};
// Reads a number with either decimal separator and clamps it to [min, max]; `decimalSep`
// is the separator of the text written back.
FloatEditCheck CheckFloatEdit(const QString& typed, float max, float min, QChar decimalSep);

// An integer as typed (optional blanks and sign, decimal digits), clamped to [min, max];
// `clamped` tells whether it lay outside. False when the text is no integer.
bool CheckIntText(const QString& typed, long long min, long long max, long long& value, bool& clamped);

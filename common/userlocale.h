#pragma once
#include <QChar>
#include <QLocale>

// The user's locale, read in this one place; tests replace it to run under "." and ",".
const QLocale& UserLocale();
void SetUserLocale(const QLocale& locale);
// The decimal separator of the user's locale: ',' when that locale writes ',', otherwise '.'.
QChar UserDecimalPoint();

/*
 * Keeps one locale for the whole process, taken from the system at first use unless one was set
 * before.
 */
#include "common/userlocale.h"

#include <optional>

namespace {
std::optional<QLocale>& Override()
{
    static std::optional<QLocale> loc;
    return loc;
}
} // namespace

// The reference stays valid, but a later SetUserLocale changes what it refers to.
const QLocale& UserLocale()
{
    if (!Override())
        Override() = QLocale::system();
    return *Override();
}

void SetUserLocale(const QLocale& locale) { Override() = locale; }

QChar UserDecimalPoint()
{
    const QString dp = UserLocale().decimalPoint();
    return (!dp.isEmpty() && dp.at(0) == QLatin1Char(',')) ? QLatin1Char(',') : QLatin1Char('.');
}

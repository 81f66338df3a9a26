/*
 * Turns the texts of a user-register row into a checked write value, and a raw 4-byte slot back
 * into display text. Both directions branch on the same type codes. Nothing here keeps state, and
 * a failed conversion comes back as a flag or a fault code.
 */
#include "controller/device/userregs.h"

#include "common/byteorder.h"
#include "common/numtext.h"

#include <algorithm>
#include <cmath>

bool UserRegAddress(const QString& text, uint16_t& address)
{
    int a = 0;
    // Tested while still an int: narrowed first, 65536 would wrap to the valid address 0. On
    // failure the caller's address stays untouched.
    if (!TryStrToInt(text, a) || a < 0 || a > kUserRegMaxAddress)
        return false;
    address = uint16_t(a);
    return true;
}

int NormalizeDecimalPoint(int decimals) { return std::clamp(decimals, kDecimalPointMin, kDecimalPointMax); }

QChar DecimalKeyFilter(QChar key) { return key == QLatin1Char('.') ? key : NumericKeyFilter(key); }

UserRegShown FormatUserRegSlot(const uint8_t slot[4], int type, int decimals, QChar decimalSep)
{
    switch (type) {
    // The same two bytes FF FE read as 65534 here and as -2 for INT.
    case kRegWord: return {QString::number(ReadU16BE(slot)), true};
    case kRegInt: return {QString::number(ReadI16BE(slot)), true};
    case kRegDint: return {QString::number(ReadI32Words(slot)), true};
    case kRegReal: {
        const float v = ReadF32Words(slot);
        return {FormatFixedPrecision(v, 6, NormalizeDecimalPoint(decimals), decimalSep), std::isfinite(v)};
    }
    default: return {QString(), false};
    }
}

UserRegWrite BuildUserRegWrite(const QString& addressText, int type, const QString& valueText)
{
    UserRegWrite w;
    uint16_t address = 0;
    // The address is checked first, so a row with several bad entries reports Address.
    if (!UserRegAddress(addressText, address)) {
        w.fault = UserRegWriteFault::Address;
        return w;
    }
    switch (type) {
    case kRegWord:
    case kRegInt:
    case kRegDint: {
        int v = 0;
        if (!TryStrToInt(valueText, v))
            w.fault = UserRegWriteFault::Value;
        else
            w.value = {uint8_t(type), address, v, 0};
        break;
    }
    case kRegReal: {
        float v = 0;
        if (!TextToFloatEitherSeparator(valueText, v))
            w.fault = UserRegWriteFault::Value;
        else
            w.value = {kRegReal, address, 0, v};
        break;
    }
    default:
        w.fault = UserRegWriteFault::Type;
        break;
    }
    return w;
}

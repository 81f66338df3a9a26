#pragma once
#include "controller/device/userregtypes.h"

#include <QChar>
#include <QString>
#include <cstdint>

// The user-register rows without their window: which address a row names, how a value slot
// of reply 0x0E reads by the row's type, and the value a row's texts write.

// The controller's user register area.
constexpr int kUserRegMaxAddress = 500;
// Decimals of displayed values, as the settings list offers them.
constexpr int kDecimalPointMin = 0;
constexpr int kDecimalPointMax = 4;
constexpr int kDecimalPointDefault = 2;

// An address text names a register when it is an integer from 0 to 500.
bool UserRegAddress(const QString& text, uint16_t& address);

// A stored decimals setting outside the list takes the nearest value of the list.
int NormalizeDecimalPoint(int decimals);

// Keys of the value fields: the numeric key filter, and the full stop besides, so a fraction
// can be typed under either locale.
QChar DecimalKeyFilter(QChar key);

// One 4-byte slot of reply 0x0E shown by the row's type: WORD, INT, DINT as decimal
// integers, REAL in fixed notation with 6 significant digits and `decimals` decimals.
struct UserRegShown {
    QString text;
    bool valid = false; // false: the value cannot be shown (no type, not a finite number)
};
UserRegShown FormatUserRegSlot(const uint8_t slot[4], int type, int decimals, QChar decimalSep);

// The value one row writes, or why nothing is sent.
enum class UserRegWriteFault { None, Address, Type, Value };
struct UserRegWrite {
    UserRegWriteFault fault = UserRegWriteFault::None;
    UserRegValue value;
};
UserRegWrite BuildUserRegWrite(const QString& addressText, int type, const QString& valueText);

#pragma once
#include "controller/device/params.h"

#include <QChar>
#include <QString>
#include <cstdint>

// The drive configurator without its window: motor pulses per revolution, the GEAR scaling
// factor, the unit option and the checks and stores of "OK".

// Step division and motor steps by their list index; 0 outside the lists.
int StepDivision(int index);
int MotorSteps(int index);

// The pulses per revolution of a servo's resolution text.
enum class ServoResolution { Ok, Empty, NotInteger };
ServoResolution ParseServoResolution(const QString& text, int32_t& pulses);

// GEAR = pulses / units per revolution, as a float.
float GearOf(int32_t pulses, float revolution);
// The calculator's text of GEAR: 8 significant digits in the general format.
QString GearText(float gear, QChar decimalSep);

// The UNIT option that the checked unit button stands for: buttons 0 (mm / obr), 1 (cm / st),
// 2 (m), 3 (imp); rotary motion turns the first two into revolutions and degrees.
QString UnitOptionFor(bool rotary, int unitButton);
// The unit label under the gear for the checked button; empty keeps the label as it is.
QString UnitLabelFor(bool rotary, int unitButton);

// What "OK" refuses instead of storing it wrapped.
enum class AxisConfigCheck { Ok, MotResOutOfRange, GearOutOfRange };
constexpr int32_t kMotResMax = 65535;
AxisConfigCheck CheckAxisConfig(int32_t pulses, float gear);

// The twelve value texts "OK" stores, in the drive table's order.
struct AxisConfigValues {
    QString unit, gear, motres, encres, encoffs, home;
    bool limitKL = false, limitKR = false;
    QString homeKL, homeKR, posctr;
    bool stopWhenBlocked = false;
    QString kp;
};
// Stores them into one drive's twelve descriptors, each cut to 11 characters; LIMIT and
// ERRCTR take the option of the drive's own table.
void StoreAxisConfig(sDeviceParam* drive, const AxisConfigValues& values);

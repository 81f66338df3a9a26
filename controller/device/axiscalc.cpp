/*
 * Turns the choices and texts of an axis configuration into numbers, unit names and parameter
 * entries. The functions share no state; the caller carries results from one to the next.
 * StoreAxisConfig does not call CheckAxisConfig, so running that check first is up to the caller.
 */
#include "controller/device/axiscalc.h"

#include "common/numtext.h"

namespace {
const int kDivisions[] = {1, 2, 4, 5, 8, 10, 16, 20, 32, 40, 64, 128, 256};
const int kSteps[] = {400, 300, 200, 100, 48, 24};

template <size_t N>
int Pick(const int (&table)[N], int index)
{
    // An index outside the table, such as -1 for no selection, gives 0, so callers must handle 0
    // before dividing by it.
    return index >= 0 && index < int(N) ? table[index] : 0;
}
} // namespace

int StepDivision(int index) { return Pick(kDivisions, index); }
int MotorSteps(int index) { return Pick(kSteps, index); }

ServoResolution ParseServoResolution(const QString& text, int32_t& pulses)
{
    if (text.isEmpty())
        return ServoResolution::Empty;
    int v = 0;
    if (!TryStrToInt(text, v))
        return ServoResolution::NotInteger;
    // Written only on success; after Empty or NotInteger the caller's value is unchanged.
    pulses = v;
    return ServoResolution::Ok;
}

float GearOf(int32_t pulses, float revolution) { return float(pulses) / revolution; }

QString GearText(float gear, QChar decimalSep) { return FormatGeneral(double(gear), 8, decimalSep); }

QString UnitOptionFor(bool rotary, int unitButton)
{
    switch (unitButton) {
    case 0: return rotary ? QStringLiteral("obr") : QStringLiteral("mm");
    case 1: return rotary ? QStringLiteral("st") : QStringLiteral("cm");
    case 2: return QStringLiteral("m");
    default: return QStringLiteral("imp");
    }
}

QString UnitLabelFor(bool rotary, int unitButton)
{
    switch (unitButton) {
    case 0: return rotary ? QStringLiteral("obr.") : QStringLiteral("mm");
    case 1: return rotary ? QStringLiteral("st.") : QStringLiteral("cm");
    case 2: return rotary ? QString() : QStringLiteral("m");
    default: return QStringLiteral("imp");
    }
}

AxisConfigCheck CheckAxisConfig(int32_t pulses, float gear)
{
    if (pulses < 0 || pulses > kMotResMax)
        return AxisConfigCheck::MotResOutOfRange;
    // Negated so that a NaN gear, as from 0 pulses over 0 revolutions, is rejected too.
    if (!(gear <= AxisParamTemplate[1].Max))
        return AxisConfigCheck::GearOutOfRange;
    return AxisConfigCheck::Ok;
}

void StoreAxisConfig(sDeviceParam* d, const AxisConfigValues& v)
{
    // Two flags form an option index: KR alone gives 2, both give 3.
    const int limit = (v.limitKL ? 1 : 0) + (v.limitKR ? 2 : 0);
    const int errctr = v.stopWhenBlocked ? 1 : 0;
    // Order matters: texts[i] goes into d[i].
    const QString texts[kAxisParamCount] = {
        v.unit, v.gear, v.motres, v.encres, v.encoffs, v.home,
        d[6].Options.value(limit), v.homeKL, v.homeKR, v.posctr, d[10].Options.value(errctr), v.kp,
    };
    for (int i = 0; i < kAxisParamCount; ++i)
        d[i].SetValue(texts[i]);
}

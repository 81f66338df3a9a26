/*
 * Translates the device status into named lamps and read-outs, and simulation buttons into bit
 * masks. Each list entry carries its control's name, so the display can be refreshed from the
 * lists alone. No state is kept here: CapProcessorLoad and SimulationToggle change the object they
 * are given, and the caller has to keep the masks from one button event to the next.
 */
#include "controller/device/iopreview.h"

#include "controller/device/devstatus.h"
#include "controller/device/drivestatus.h"

#include "common/numtext.h"

namespace {
// The byte order is blue, green, red: kOrange is red FF with green A5, and kGreen has these two
// swapped.
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kGreen = 0x00FFA5;
constexpr uint32_t kYellowGreen = 0x32CD9A;
constexpr uint32_t kOrange = 0x00A5FF;

// The number after a prefix, 0..limit-1; -1 when the rest is not such a number.
int IndexAfter(const QString& name, const QLatin1String& prefix, int limit)
{
    if (!name.startsWith(prefix))
        return -1;
    bool ok = false;
    const QString rest = name.mid(prefix.size());
    const int k = rest.toInt(&ok);
    // toInt alone would also accept a sign or leading space, so the first character must be a
    // digit: "Btn_IN+5" is refused. With limit 20, "Btn_IN19" gives 19 and "Btn_IN20" gives -1.
    if (!ok || rest.isEmpty() || !rest.at(0).isDigit() || k < 0 || k >= limit)
        return -1;
    return k;
}

QString FormatVolts(uint16_t millivolts, QChar sep)
{
    // Dividing by 1000.0 keeps the fraction: 3300 reads 3.3, where an integer division would give
    // 3.
    return FormatFixedPrecision(millivolts / 1000.0, 3, 1, sep);
}
} // namespace

std::vector<LampState> PreviewLamps(const sDevStatus& s, bool online)
{
    std::vector<LampState> lamps;
    // 20 inputs, 8 outputs, 12 drive lamps, 4 LEDs, 2 switch bars and 4 serial lamps make 50.
    lamps.reserve(50);
    for (int n = 1; n <= 20; ++n)
        lamps.push_back({QStringLiteral("IN%1").arg(n), kGreen, kRed, s.Input(n)});
    for (int n = 1; n <= 8; ++n)
        lamps.push_back({QStringLiteral("OUT%1").arg(n), kGreen, kRed, s.Output(n)});
    // The drive getters count from 0 and the lamp names from 1, unlike Input and Output, which
    // take the number in the name.
    for (int axis = 0; axis < 4; ++axis) {
        const QString m = QStringLiteral("M%1_").arg(axis + 1);
        lamps.push_back({m + QStringLiteral("EN"), kGreen, kRed, s.DriveEnable(axis)});
        lamps.push_back({m + QStringLiteral("DIR"), kGreen, kRed, s.DriveDir(axis)});
        lamps.push_back({m + QStringLiteral("CLK"), kGreen, kRed, s.DriveClk(axis)});
    }
    lamps.push_back({QStringLiteral("LED_PWR"), kYellowGreen, kWhite, online});
    lamps.push_back({QStringLiteral("LED_RUN"), kGreen, kWhite, s.RunLamp()});
    lamps.push_back({QStringLiteral("LED_ERR"), kRed, kWhite, s.ErrorLamp()});
    lamps.push_back({QStringLiteral("LED_COM"), kOrange, kWhite, s.ComLamp()});
    lamps.push_back({QStringLiteral("Shape_RunON"), kBlack, kWhite, s.RunSwitch()});
    // Both bars follow the same bit with their colours swapped: with the switch on, the ON bar is
    // black and the OFF bar white.
    lamps.push_back({QStringLiteral("Shape_RunOFF"), kWhite, kBlack, s.RunSwitch()});
    // One bit per line and direction: 0x05 lights both Rx lamps and leaves both Tx lamps dark.
    const uint8_t serial = s.SerialActivity();
    lamps.push_back({QStringLiteral("Com0_Rx"), kGreen, kWhite, bool(serial & 0x01)});
    lamps.push_back({QStringLiteral("Com0_Tx"), kRed, kWhite, bool(serial & 0x02)});
    lamps.push_back({QStringLiteral("Com1_Rx"), kGreen, kWhite, bool(serial & 0x04)});
    lamps.push_back({QStringLiteral("Com1_Tx"), kRed, kWhite, bool(serial & 0x08)});
    return lamps;
}

std::vector<ReadOut> PreviewReadOuts(const sDevStatus& s, const sAxisStatus& axes, int decimalPoint, QChar sep)
{
    std::vector<ReadOut> out;
    out.reserve(22);
    for (int i = 0; i < 2; ++i)
        out.push_back({QStringLiteral("Label_AIn%1").arg(i + 1),
                       FormatVolts(s.AnalogInput(i), sep)});
    for (int i = 0; i < 4; ++i)
        out.push_back({QStringLiteral("Label_Enc%1Val").arg(i + 1), QString::number(s.EncoderCount(i))});
    for (int i = 0; i < 4; ++i)
        out.push_back({QStringLiteral("Label_XEnc%1Val").arg(i + 1),
                       EncoderPositionText(s.EncoderPosition(i), decimalPoint, sep)});
    for (int axis = 0; axis < 4; ++axis) {
        out.push_back({QStringLiteral("Label_VEL%1").arg(axis + 1), SpeedText(axes.Speed(axis), decimalPoint, sep)});
        out.push_back({QStringLiteral("Label_POS%1").arg(axis + 1), PositionText(axes.Position(axis), decimalPoint, sep)});
    }
    return out;
}

uint8_t CapProcessorLoad(sDevStatus& s)
{
    // The cap is stored in the status itself, so later readers of s see 100 as well: a load of 130
    // is both returned and kept as 100.
    if (s.Load() > 100)
        s.SetLoad(100);
    return s.Load();
}

SimulationChange SimulationToggle(const QString& name, bool down, SimulationMasks& masks)
{
    int k = IndexAfter(name, QLatin1String("Btn_IN"), 20);
    if (k >= 0) {
        // The other bits stay, so several inputs can be simulated at once: Btn_IN3 down sets 0x8
        // and up clears just that bit. Inputs is returned even if the bit already had this value.
        masks.inputs = down ? masks.inputs | (1u << k) : masks.inputs & ~(1u << k);
        return SimulationChange::Inputs;
    }
    k = IndexAfter(name, QLatin1String("Btn_OUT"), 8);
    if (k >= 0) {
        // The button number is the bit number as it stands: Btn_OUT7 sets 0x80, the bit of OUT1.
        masks.outputs = down ? masks.outputs | (1u << k) : masks.outputs & ~(1u << k);
        return SimulationChange::Outputs;
    }
    return SimulationChange::None;
}

#pragma once
#include <QChar>
#include <QString>
#include <cstdint>
#include <vector>

struct sDevStatus;
struct sAxisStatus;

// The I/O preview without its controls: which lamp shows which bit in which colours, the
// read-out texts, and the simulation masks.

struct LampState {
    QString name;     // the lamp's control name
    uint32_t on = 0;  // 0xBBGGRR when lit
    uint32_t off = 0; // 0xBBGGRR when dark
    bool lit = false;
};

// Every lamp in the order of the refresh: IN1..IN20, OUT1..OUT8, M1_EN..M4_CLK, LED_PWR,
// LED_RUN, LED_ERR, LED_COM, the RUN switch bars, the serial lamps.
std::vector<LampState> PreviewLamps(const sDevStatus& status, bool online);

struct ReadOut {
    QString name;
    QString text;
};
// The analog values, encoder counters and positions, and each drive's speed and position.
std::vector<ReadOut> PreviewReadOuts(const sDevStatus& status, const sAxisStatus& axes, int decimalPoint, QChar sep);

// The processor load as the gauge shows it; a load above 100 is written back as 100.
uint8_t CapProcessorLoad(sDevStatus& status);

// The simulation masks of the window, both 0 at start.
struct SimulationMasks {
    uint32_t inputs = 0;  // bit k: IN(k+1)
    uint32_t outputs = 0; // bit k: the output whose status bit is k (bit 7 OUT1)
};

// A simulation button (Btn_IN0..Btn_IN19, Btn_OUT0..Btn_OUT7) now down or up: sets its bit
// and says which mask changed, to be sent whole. None for any other name.
enum class SimulationChange { None, Inputs, Outputs };
SimulationChange SimulationToggle(const QString& buttonName, bool down, SimulationMasks& masks);

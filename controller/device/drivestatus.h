#pragma once
#include <QChar>
#include <QString>
#include <cstdint>

// The drive status display without its controls: text and colour of each drive state and
// program state, the blink of the error states, and the number formats of the read-outs.

// One drive state code as its status field shows it.
struct DriveStatusLook {
    enum Kind {
        Unchanged, // a code the display does not know: the field keeps text and colour
        Steady,    // the text on the colour
        Blink,     // the text, the colour alternating red and the window colour
    };
    Kind kind = Unchanged;
    // The text: a key of the main window's text table, or a literal shown in every language.
    const char* text = nullptr;
    bool textIsKey = false;
    uint32_t color = 0; // 0xBBGGRR, for Steady
};
DriveStatusLook LookOfDriveStatus(uint8_t code);

// The program state panel: known false for a state the panel does not know (left unchanged).
struct ProgramStateLook {
    bool known = false;
    const char* key = nullptr;
    uint32_t color = 0;
};
ProgramStateLook LookOfProgramState(uint8_t state);

// Blink of one drive's error field, ticked at every refresh. A field that enters an error
// turns red at once (an error never stays on the colour of the state before it); after
// that it changes between red and the window colour every second tick, on its own whatever
// the other drives do.
class ErrorBlink {
public:
    // One refresh: true for red, false for the window colour.
    bool Step();
    // The drive shows a state that is not an error.
    void Reset() { active_ = false; }
    bool Red() const { return red_; }

private:
    bool active_ = false;
    bool red_ = false;
    int ticks_ = 0;
};

// Fixed notation with the given decimal separator, rounded to P significant digits or D
// decimals (whichever keeps fewer) and written with D decimals; P and D by magnitude.
// Values that are not finite read "NAN", "INF" or "-INF".
QString SpeedText(float speed, int decimalPoint, QChar sep);
QString PositionText(float position, int decimalPoint, QChar sep);
QString EncoderPositionText(float position, int decimalPoint, QChar sep);

// Captions of the unit labels: "<prefix><unit>/s]" for the speed, "<prefix><unit>]" else.
QString SpeedCaption(const QString& prefix, const QString& unit);
QString UnitCaption(const QString& prefix, const QString& unit);

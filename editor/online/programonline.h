#pragma once
// The program editor's online side without widgets: the program-state panel, the debug
// states of the test buttons, the executing line, the watch list and its values, and the
// breakpoint's target line.
#include "controller/device/watch.h"

#include <QChar>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <string>

// Debug states applied to the controls.
enum : int { kDebugStopped = 0, kDebugRunning = 1, kDebugPaused = 2, kDebugOffline = 4 };
constexpr int kNoPc = 0xFFFF;

// What a debug state sets on the five test buttons and the program text.
struct DebugControls {
    bool Start, Stop, Pause, Step, ReadOnly, ClearMarks;
};
// False for a state that changes nothing.
bool DebugStateControls(int state, DebugControls* out);

// The program-state panel for a connected controller: its text and colour (0xBBGGRR), and
// the debug state to apply; false for a program state that leaves everything as it is.
struct ProgramPanel {
    QString Text;
    uint32_t Color = 0;
    int DebugState = 0;
};
bool ProgramStatePanel(uint8_t state, uint8_t errorCode, const std::function<QString(const char*)>& text,
                       ProgramPanel* out);
// The text of program error e (state 3).
QString ProgramErrorText(uint8_t errorCode, const std::function<QString(const char*)>& text);

// The line to mark for program counter pc, or -1 when the mark stays as it is: pc below
// the instruction limit, a program not stopped, a line inside the text, a new pc.
int ExecutingLine(int pc, uint8_t state, int lastShownPc, const int32_t* instrToLine, int instrCount, int lineCount);

// The watch slot of a grid row's name: a user variable, else a register with its index.
// A name that resolves to nothing gives a neutral slot (a variable index that no program
// has), so its row never shows another row's value.
WatchEntry WatchSlotForName(const QString& name, const std::function<int(const std::string&)>& findVariable);
constexpr uint16_t kNeutralWatchIndex = 0xFFFF;

// A watch value as the grid shows it: 9 significant digits, `decimals` decimals.
QString WatchValueText(float value, int decimals, QChar decimalSep);

// The breakpoint of a line: the first line at or after `line` that made a record in the
// last compile, with that record's index; false when there is none.
bool BreakpointTarget(int line, const int32_t* instrToLine, int instrCount, int* targetLine, int* instruction);

/*
 * Turns raw controller values and the last compile's tables into what the program editor shows,
 * without touching a widget or keeping any state. A program state becomes a panel with a debug
 * state, and that debug state becomes the set of enabled controls. The instruction-to-line map is
 * read in both directions: from program counter to line for the executing mark, and from line to
 * instruction for a breakpoint.
 */
#include "editor/online/programonline.h"

#include "common/numtext.h"
#include "language/compiler.h"
#include "language/keywords.h"
#include "platform/colorcodes.h"

#include <algorithm>
#include <cmath>

bool DebugStateControls(int state, DebugControls* out)
{
    switch (state) {
    case kDebugStopped: *out = {true, false, false, false, false, true}; return true;
    case kDebugRunning: *out = {false, true, true, false, true, false}; return true;
    case kDebugPaused: *out = {true, true, true, true, true, false}; return true;
    case kDebugOffline: *out = {false, false, false, false, false, false}; return true;
    default: return false;
    }
}

QString ProgramErrorText(uint8_t e, const std::function<QString(const char*)>& text)
{
    // Instruction numbers in an error count from 1, so e = 1 names InstructionTable[0].
    if (e >= 1 && e <= kInstructionCount)
        return text("IDS_37") + QString::fromLatin1(InstructionTable[e - 1].Name);
    switch (e) {
    case 249: return text("IDS_44") + text("IDS_41");
    case 250: return text("IDS_44") + text("IDS_38");
    case 251: return text("IDS_44") + text("IDS_39");
    case 252: return text("IDS_44") + QStringLiteral("CRC");
    case 253: return text("IDS_44") + text("IDS_42");
    case 254: return text("IDS_44") + text("IDS_43");
    default: return text("IDS_44");
    }
}

bool ProgramStatePanel(uint8_t state, uint8_t errorCode, const std::function<QString(const char*)>& text,
                       ProgramPanel* out)
{
    switch (state) {
    case 0: *out = {text("IDS_34"), clStopped, kDebugStopped}; return true;
    case 1: *out = {text("IDS_35"), clRunning, kDebugRunning}; return true;
    case 2: *out = {text("IDS_36"), clOrange, kDebugPaused}; return true;
    // An error ends in the stopped debug state, so Start is enabled again and the text can be
    // edited.
    case 3: *out = {ProgramErrorText(errorCode, text), 0x0000FF, kDebugStopped}; return true;
    default: return false;
    }
}

int ExecutingLine(int pc, uint8_t state, int lastShownPc, const int32_t* instrToLine, int instrCount, int lineCount)
{
    // The bounds are tested before instrToLine is read, since pc comes from the controller, whose
    // program need not match the last compile.
    if (pc < 0 || pc >= kMaxRecords || pc >= instrCount || state == 0 || pc == lastShownPc)
        return -1;
    const int line = instrToLine[pc];
    // The text may have lost lines since the compile, so a mapped line can lie past its end.
    return line >= 0 && line < lineCount ? line : -1;
}

WatchEntry WatchSlotForName(const QString& name, const std::function<int(const std::string&)>& findVariable)
{
    WatchEntry neutral;
    neutral.Kind = WatchEntry::kUserVariable;
    neutral.Index = kNeutralWatchIndex;
    if (name.isEmpty())
        return neutral;
    const int variable = findVariable(name.toStdString());
    // Variables are tried first, so one that is named like a register hides it.
    if (variable != kNotFound && variable >= 0) {
        WatchEntry e;
        e.Kind = WatchEntry::kUserVariable;
        e.Index = uint16_t(variable);
        return e;
    }
    QString prefix;
    float number = 0;
    SplitPrefixAndNumber(name, prefix, number);
    if (prefix.isEmpty())
        return neutral;
    const std::string p = prefix.toStdString();
    for (int row = 0; row < kRegisterCount; ++row) {
        if (p == RegisterTable[row].Name) {
            WatchEntry e;
            e.Kind = RegisterTable[row].Code;
            // Clamped before the cast, because converting an out-of-range float to an integer is
            // undefined: 12.7 gives 12, -3 gives 0, 70000 gives 65535. An infinite or NaN number
            // gives 0.
            e.Index = std::isfinite(number) ? uint16_t(std::clamp(std::trunc(number), 0.0f, 65535.0f)) : 0;
            return e;
        }
    }
    return neutral;
}

QString WatchValueText(float value, int decimals, QChar decimalSep)
{
    return FormatFixedPrecision(double(value), 9, std::clamp(decimals, 0, 4), decimalSep);
}

bool BreakpointTarget(int line, const int32_t* instrToLine, int instrCount, int* targetLine, int* instruction)
{
    int best = -1, bestInstr = -1;
    const int n = std::clamp(instrCount, 0, kMaxRecords);
    for (int i = 0; i < n; ++i) {
        const int l = instrToLine[i];
        if (l >= line && (best < 0 || l < best)) {
            best = l;
            bestInstr = i;
        }
    }
    if (best < 0)
        return false;
    *targetLine = best;
    *instruction = bestInstr;
    return true;
}

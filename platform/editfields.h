#pragma once
// Numeric edit fields and small control effects on widgets; the checks behind them are GUI-free.
#include "common/editcheck.h"

#include <QChar>
#include <cstdint>
#include <functional>

class QLineEdit;
class QTextEdit;
class QWidget;
class TShape;

// Installs NumericKeyFilter as the key-press filter of an edit box.
void InstallNumericKeyFilter(QLineEdit* edit);
// Installs a key-press filter on a control: `filter` gets the character of each key press and
// returns the character to keep, or QChar(0) to drop the key. Keys without a character (arrows,
// Delete) and the keys that move the focus or leave a window (Tab, Shift+Tab, Escape) do not
// reach it: the window takes them as it does from any other control.
void InstallCharFilter(QWidget* control, std::function<QChar(QChar)> filter);
// Reads a number with either decimal separator, clamps it to [min, max] (orange when
// clamped), writes it back with 5 significant digits. Not a number: error red, a warning
// box, the value untouched, false.
bool EditToFloat(QLineEdit* edit, float& value, float max, float min);
void SetLed(TShape* shape, uint32_t on, uint32_t off, bool flag);
// Gives one whole line of a rich-text console the background colour.
void RichEditColorLine(QTextEdit* edit, uint32_t bgr, int line);

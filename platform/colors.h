#pragma once
#include "platform/colorcodes.h"

#include <QColor>
#include <cstdint>

class QWidget;

// Colours are given as 0xBBGGRR (blue, green, red bytes), as the controller tools always had them.
QColor ColorFromBGR(uint32_t bgr);

// Background of a control (panel, label, edit box). For edit boxes it is the text area.
void SetWidgetColor(QWidget* w, const QColor& c);
void SetWidgetColor(QWidget* w, uint32_t bgr);
// Back to the system colour of the control.
void ResetWidgetColor(QWidget* w);
QColor WidgetColor(const QWidget* w);
// Text colour of a control.
void SetWidgetTextColor(QWidget* w, const QColor& c);

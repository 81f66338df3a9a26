#pragma once
#include <QColor>
#include <cstdint>

class QWidget;

// Colours are given as 0xBBGGRR (blue, green, red bytes), as the controller tools always had them.
QColor ColorFromBGR(uint32_t bgr);

// State colours shared by the studio's windows.
enum : uint32_t {
    clError = 0x667CFD,    // error or disconnected
    clOk = 0x87D8AF,       // connected or OK
    clOrange = 0x00A5FF,   // clamped, port open, program paused
    clStopped = 0xD3D3D3,  // program stopped
    clLit = 0x00FFA5,      // compile success, lit lamp
    clRunning = 0x32CD9A,  // program running
};

// Background of a control (panel, label, edit box). For edit boxes it is the text area.
void SetWidgetColor(QWidget* w, const QColor& c);
void SetWidgetColor(QWidget* w, uint32_t bgr);
// Back to the system colour of the control.
void ResetWidgetColor(QWidget* w);
QColor WidgetColor(const QWidget* w);
// Text colour of a control.
void SetWidgetTextColor(QWidget* w, const QColor& c);

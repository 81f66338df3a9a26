/*
 * Colours a widget by changing its palette. RoleOf picks the palette role that serves as
 * background for that kind of widget, and setter, reset and getter all go through it, so they
 * agree on what is coloured.
 */
#include "platform/colors.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace {
QPalette::ColorRole RoleOf(const QWidget* w)
{
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w)
        || qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w))
        return QPalette::Base;
    if (qobject_cast<const QComboBox*>(w))
        return QPalette::Button;
    return QPalette::Window;
}
} // namespace

QColor ColorFromBGR(uint32_t bgr)
{
    // The low byte is red: 0x00A5FF gives red 255, green 165, blue 0.
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

void SetWidgetColor(QWidget* w, const QColor& c)
{
    if (!w)
        return;
    QPalette p = w->palette();
    const QPalette::ColorRole role = RoleOf(w);
    // A match counts only on a widget with a palette of its own; a merely inherited colour is
    // still set.
    if (p.color(role) == c && w->testAttribute(Qt::WA_SetPalette))
        return;
    p.setColor(role, c);
    w->setPalette(p);
    // A plain widget does not paint its Window colour unless auto-fill is on.
    if (role == QPalette::Window)
        w->setAutoFillBackground(true);
}

void SetWidgetColor(QWidget* w, uint32_t bgr) { SetWidgetColor(w, ColorFromBGR(bgr)); }

void ResetWidgetColor(QWidget* w)
{
    if (!w)
        return;
    QPalette p = w->palette();
    const QPalette::ColorRole role = RoleOf(w);
    const QColor sys = QPalette().color(role);
    if (p.color(role) != sys) {
        p.setColor(role, sys);
        w->setPalette(p);
    }
}

QColor WidgetColor(const QWidget* w) { return w->palette().color(RoleOf(w)); }

void SetWidgetTextColor(QWidget* w, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::Text, c);
    p.setColor(QPalette::ButtonText, c);
    w->setPalette(p);
}

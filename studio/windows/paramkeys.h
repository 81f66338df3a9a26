#pragma once
#include "studio/device/paramview.h"

#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>

// Drops the key presses whose character the parameter key filter refuses (digits, "-",
// either decimal separator and the control keys copy, backspace, Enter, paste pass).
// Keys without a character (arrows, Delete) pass.
class ParamKeyEventFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const QString t = static_cast<QKeyEvent*>(e)->text();
            if (t.size() == 1 && ParamKeyFilter(t[0]).isNull())
                return true;
        }
        return QObject::eventFilter(o, e);
    }
};

inline void InstallParamKeyFilter(QWidget* w) { w->installEventFilter(new ParamKeyEventFilter(w)); }

#pragma once
#include "studio/device/paramview.h"

#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>
#include <functional>

// A key-press handler over a widget: `filter` gets the character of each key press and
// returns the character to keep, or QChar(0) to drop the key. Keys without a character
// (arrows, Delete) pass.
class KeyPressFilter : public QObject {
public:
    KeyPressFilter(QObject* parent, std::function<QChar(QChar)> filter)
        : QObject(parent), filter_(std::move(filter))
    {
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const QString t = static_cast<QKeyEvent*>(e)->text();
            if (t.size() == 1 && filter_(t[0]).isNull())
                return true;
        }
        return QObject::eventFilter(o, e);
    }

private:
    std::function<QChar(QChar)> filter_;
};

inline void InstallKeyPressFilter(QWidget* w, std::function<QChar(QChar)> filter)
{
    w->installEventFilter(new KeyPressFilter(w, std::move(filter)));
}

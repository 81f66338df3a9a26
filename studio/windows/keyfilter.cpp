/*
 * Drops unwanted key presses before an edit box sees them; the box owns its filter.
 */
#include "studio/windows/keyfilter.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace {
class KeyFilter : public QObject {
public:
    KeyFilter(QObject* parent, QChar (*filter)(QChar))
        : QObject(parent), filter_(filter)
    {
    }
    // The filter's result is only tested for null; the typed character itself goes on. Backspace
    // and Enter carry a control character in Qt, so the filter is asked about them too.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const QString t = static_cast<QKeyEvent*>(e)->text();
            // Keys without a character (arrows, Delete) pass.
            if (t.size() == 1 && filter_(t[0]).isNull())
                return true;
        }
        return QObject::eventFilter(o, e);
    }

private:
    QChar (*filter_)(QChar);
};
} // namespace

void InstallKeyFilter(QLineEdit* edit, QChar (*filter)(QChar))
{
    edit->installEventFilter(new KeyFilter(edit, filter));
}

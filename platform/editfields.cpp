/*
 * Filters typed characters, checks number fields and colours lamps and console lines. A character
 * filter is an event filter on the control, so it sees key presses before the control does.
 * EditToFloat works later, on the finished text: it clears the old marking, runs the check, then
 * either reports the error or writes the accepted text and value back.
 */
#include "platform/editfields.h"

#include "common/numtext.h"
#include "common/userlocale.h"
#include "platform/colors.h"
#include "platform/msgbox.h"
#include "platform/shape.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

namespace {
class KeyEventFilter : public QObject {
public:
    KeyEventFilter(std::function<QChar(QChar)> filter, QObject* parent)
        : QObject(parent)
        , filter_(std::move(filter))
    {
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const auto* k = static_cast<QKeyEvent*>(e);
            // Moving on and leaving belong to the window, as in every other control.
            switch (k->key()) {
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
            case Qt::Key_Escape: return QObject::eventFilter(o, e);
            default: break;
            }
            // Keys without a character (arrows, Delete) do not reach a key-press filter.
            const QString t = k->text();
            // Returning true swallows the key. The filter's answer only decides between keep and
            // drop; the control receives the character as typed.
            if (t.size() == 1 && filter_(t[0]).isNull())
                return true;
        }
        return QObject::eventFilter(o, e);
    }

private:
    std::function<QChar(QChar)> filter_;
};
} // namespace

void InstallCharFilter(QWidget* control, std::function<QChar(QChar)> filter)
{
    // The control is the filter object's parent and deletes it along with itself.
    control->installEventFilter(new KeyEventFilter(std::move(filter), control));
}

void InstallNumericKeyFilter(QLineEdit* edit) { InstallCharFilter(edit, &NumericKeyFilter); }

bool EditToFloat(QLineEdit* edit, float& value, float max, float min)
{
    // Cleared first, so a field marked red or orange earlier looks normal again once its text
    // passes.
    ResetWidgetColor(edit);
    const FloatEditCheck r = CheckFloatEdit(edit->text(), max, min, UserDecimalPoint());
    if (!r.ok) {
        SetWidgetColor(edit, uint32_t(clError));
        AppMessageBox(QString::fromUtf8(kParamErrorText), QString::fromUtf8(kParamErrorCaption), MB_OK | MB_ICONWARNING, edit);
        return false;
    }
    if (r.clamped)
        SetWidgetColor(edit, uint32_t(clOrange));
    edit->setText(r.text);
    value = r.value;
    return true;
}

void SetLed(TShape* shape, uint32_t on, uint32_t off, bool flag)
{
    shape->setBrushColor(ColorFromBGR(flag ? on : off));
}

void RichEditColorLine(QTextEdit* edit, uint32_t bgr, int line)
{
    QTextDocument* doc = edit->document();
    const QTextBlock block = doc->findBlockByNumber(line);
    // A line number outside the document gives an invalid block, and nothing is coloured.
    if (!block.isValid())
        return;
    const int start = block.position();
    // The block's length counts its line break; the last block's counts the end of the text.
    const int end = block.position() + block.length() - 1;
    const QTextCursor saved = edit->textCursor();
    QTextCursor c(doc);
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    QTextCharFormat f;
    f.setBackground(ColorFromBGR(bgr));
    // Merging sets the background alone; font and text colour of the line stay.
    c.mergeCharFormat(f);
    QTextCursor back(doc);
    back.setPosition(saved.position());
    edit->setTextCursor(back);
}

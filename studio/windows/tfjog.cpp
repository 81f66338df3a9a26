/*
 * Turns keys and on-screen buttons into the jog speeds of four drives, kept in JogSpeed and scaled
 * by the scroll bars. Key events, whether they reach the window or a child, go through FormKeyDown
 * and FormKeyUp to keys_, whose commands Apply writes into JogSpeed; keyTimer_ runs the steps that
 * keys_ schedules for later. A mouse press on a jog button sets the speeds directly, and its
 * release stops everything. StopAll is the common way to a halt, also used when the window closes,
 * hides, or loses focus or activation, and when a message box opens.
 */
#include "studio/windows/tfjog.h"

#include "platform/msgbox.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QVBoxLayout>
#include <algorithm>

TFJog* FJog = nullptr;

namespace {
// "M1+ M2+ (NUM9)" is shown as "M1+ M2+" over "(NUM9)".
QString TwoLines(const QString& caption)
{
    // Searching from the end splits only at the last bracket. In the caption above the match is at
    // 7, so the first line is the 7 characters before it and the second starts at 8, dropping the
    // space.
    const qsizetype open = caption.lastIndexOf(QLatin1String(" ("));
    if (open < 0)
        return caption;
    return caption.left(open) + QLatin1Char('\n') + caption.mid(open + 1);
}
} // namespace

// Measures the same two-line text that paintEvent draws, so the two must change together. The
// result is never smaller than 64 by 44.
QSize TJogButton::sizeHint() const
{
    QStyleOptionButton opt;
    initStyleOption(&opt);
    opt.text = TwoLines(text());
    const QSize textSize = fontMetrics().size(Qt::TextShowMnemonic, opt.text);
    return style()->sizeFromContents(QStyle::CT_PushButton, &opt, textSize, this).expandedTo(QSize(64, 44));
}

void TJogButton::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    // Only the drawn text is replaced; text() keeps the single-line caption, and the pressed and
    // checked states come from initStyleOption.
    opt.text = TwoLines(text());
    p.drawControl(QStyle::CE_PushButton, opt);
}

TFJog::TFJog(QWidget* parent)
    : TForm<QDialog>(QStringLiteral("TFJog"), parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // The window itself holds the keyboard: none of its controls takes the focus.
    setFocusPolicy(Qt::StrongFocus);

    auto* v = new QVBoxLayout(this);
    auto* keys = new QHBoxLayout;
    // The object name is more than a label, since Btn_MouseDown finds the jog action by it.
    // Refusing focus matters as well: a click that took it from the window would trigger
    // focusOutEvent and stop the drives.
    auto button = [this](const char* name) {
        auto* b = new TJogButton(this);
        b->setObjectName(QLatin1String(name));
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        return b;
    };

    auto* pad = new QGridLayout;
    pad->setSpacing(4);
    Btn_NUM7 = button("Btn_NUM7");
    Btn_NUM8 = button("Btn_NUM8");
    Btn_NUM9 = button("Btn_NUM9");
    Btn_NUM4 = button("Btn_NUM4");
    Btn_NUM6 = button("Btn_NUM6");
    Btn_NUM1 = button("Btn_NUM1");
    Btn_NUM2 = button("Btn_NUM2");
    Btn_NUM3 = button("Btn_NUM3");
    pad->addWidget(Btn_NUM7, 0, 0);
    pad->addWidget(Btn_NUM8, 0, 1);
    pad->addWidget(Btn_NUM9, 0, 2);
    pad->addWidget(Btn_NUM4, 1, 0);
    pad->addWidget(Btn_NUM6, 1, 2);
    pad->addWidget(Btn_NUM1, 2, 0);
    pad->addWidget(Btn_NUM2, 2, 1);
    pad->addWidget(Btn_NUM3, 2, 2);
    keys->addLayout(pad);
    keys->addSpacing(16);

    auto* wasd = new QGridLayout;
    wasd->setSpacing(4);
    Btn_KEY_W = button("Btn_KEY_W");
    Btn_KEY_A = button("Btn_KEY_A");
    Btn_KEY_S = button("Btn_KEY_S");
    Btn_KEY_D = button("Btn_KEY_D");
    wasd->addWidget(Btn_KEY_W, 0, 1);
    wasd->addWidget(Btn_KEY_A, 1, 0);
    wasd->addWidget(Btn_KEY_S, 1, 1);
    wasd->addWidget(Btn_KEY_D, 1, 2);
    Btn_SlowSpeed = button("Btn_SlowSpeed");
    Btn_SlowSpeed->setCheckable(true);
    wasd->addWidget(Btn_SlowSpeed, 2, 1);
    keys->addLayout(wasd);
    v->addLayout(keys);

    for (TJogButton* b : {Btn_NUM9, Btn_NUM8, Btn_NUM7, Btn_NUM6, Btn_NUM4, Btn_NUM3, Btn_NUM2, Btn_NUM1, Btn_KEY_W,
                          Btn_KEY_S, Btn_KEY_D, Btn_KEY_A})
        b->installEventFilter(this);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* g = new QGridLayout(GroupBox1);
    // The three arrays run in parallel: index i is drive i + 1 in each of them, the same order
    // that Positions uses.
    QScrollBar** bars[] = {&ScrollBar_M1, &ScrollBar_M2, &ScrollBar_M3, &ScrollBar_M4};
    QLabel** labels[] = {&Label_M1Speed, &Label_M2Speed, &Label_M3Speed, &Label_M4Speed};
    void (TFJog::*change[])() = {&TFJog::ScrollBar_M1Change, &TFJog::ScrollBar_M2Change, &TFJog::ScrollBar_M3Change,
                                 &TFJog::ScrollBar_M4Change};
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(i + 1);
        auto* name = new QLabel(QStringLiteral("M") + n, GroupBox1);
        name->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        auto* bar = new QScrollBar(Qt::Horizontal, GroupBox1);
        bar->setObjectName(QStringLiteral("ScrollBar_M") + n);
        bar->setFocusPolicy(Qt::NoFocus);
        // Positions are tenths of a percent, so the range is 1 % to 100 % and 500 is 50 %. The
        // value is set before the signal is connected, which is why the label gets its first text
        // by hand.
        bar->setRange(10, 1000);
        bar->setSingleStep(1);
        bar->setPageStep(10);
        bar->setValue(500);
        bar->setMinimumWidth(260);
        name->setBuddy(bar); // the drive names its speed for a screen reader
        auto* label = new QLabel(QStringLiteral("50 %"), GroupBox1);
        label->setObjectName(QStringLiteral("Label_M%1Speed").arg(n));
        label->setMinimumWidth(48);
        *bars[i] = bar;
        *labels[i] = label;
        g->addWidget(name, i, 0);
        g->addWidget(bar, i, 1);
        g->addWidget(label, i, 2);
        connect(bar, &QScrollBar::valueChanged, this, change[i]);
    }
    v->addWidget(GroupBox1);
    // This reaches the jog buttons a second time, but Qt keeps a single entry per filter object,
    // so each event still arrives once. Children added after this point are not covered.
    for (QWidget* w : findChildren<QWidget*>())
        if (w != this)
            w->installEventFilter(this);

    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // This clock is the one time base for releases, ticks and the timer's delay, so it must run
    // before the first key arrives.
    clock_.start();
    keyTimer_.setObjectName(QStringLiteral("KeyTimer"));
    keyTimer_.setSingleShot(true);
    keyTimer_.setTimerType(Qt::PreciseTimer);
    connect(&keyTimer_, &QTimer::timeout, this, &TFJog::KeyTimerTimer);

    // The observer is not removed when the window goes, so it holds a QPointer, which turns null
    // on destruction. Stopping here matters because a message box can take the key release that
    // would have ended the motion.
    AddMessageBoxOpeningObserver([self = QPointer<TFJog>(this)] {
        if (self)
            self->StopAll();
    });
}

void TFJog::FormShow()
{
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
}

void TFJog::FormClose() { StopAll(); }

void TFJog::StopAll()
{
    for (int16_t& v : JogSpeed)
        v = 0;
    // Zeroing the speeds is not enough: keys_ must forget its held keys and the timer must stop,
    // or a step still waiting could call Apply after the halt.
    keys_.Lose();
    keyTimer_.stop();
}

void TFJog::Positions(int positions[4]) const
{
    positions[0] = ScrollBar_M1->value();
    positions[1] = ScrollBar_M2->value();
    positions[2] = ScrollBar_M3->value();
    positions[3] = ScrollBar_M4->value();
}

void TFJog::Apply(const JogCommand& command)
{
    int positions[4];
    Positions(positions);
    ApplyJogCommand(command, positions, JogSpeed);
}

void TFJog::FormKeyDown(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, uint32_t scanCode)
{
    const bool slow = JogSlowModifiers(modifiers);
    // The slow state is taken afresh from the modifiers at each key press and shown on
    // Btn_SlowSpeed, replacing what was set there by mouse.
    divisor_ = slow ? kJogSlowDivisor : 1;
    Btn_SlowSpeed->setChecked(slow);
    Apply(keys_.Press(JogKey{key, bool(modifiers & Qt::KeypadModifier), scanCode}, modifiers, autoRepeat));
    ArmKeyTimer();
}

void TFJog::FormKeyUp(int key, Qt::KeyboardModifiers modifiers, uint32_t scanCode)
{
    // The release is only recorded with its time. JogSpeed does not change here but in
    // KeyTimerTimer, once the step falls due.
    keys_.Release(JogKey{key, bool(modifiers & Qt::KeypadModifier), scanCode}, clock_.elapsed());
    ArmKeyTimer();
}

void TFJog::ArmKeyTimer()
{
    // A negative time means nothing is waiting. Otherwise the delay is what remains on clock_: a
    // tick due at 1250 with the clock at 1230 gives 20 ms, and an overdue one gives 0, never a
    // negative interval.
    const int64_t next = keys_.NextTickMs();
    if (next < 0)
        keyTimer_.stop();
    else
        keyTimer_.start(int(std::max<int64_t>(0, next - clock_.elapsed())));
}

void TFJog::KeyTimerTimer()
{
    // The timer is single-shot, so it has to be armed again after each tick in case another step
    // is waiting.
    Apply(keys_.Tick(clock_.elapsed()));
    ArmKeyTimer();
}

void TFJog::Btn_MouseDown(QObject* Sender)
{
    const JogAction action = JogButtonAction(Sender ? Sender->objectName() : QString());
    if (!action.mapped)
        return;
    // For the mouse the slow state comes from the button itself, not from the keyboard modifiers.
    divisor_ = Btn_SlowSpeed->isChecked() ? kJogSlowDivisor : 1;
    int positions[4];
    Positions(positions);
    ApplyJogAction(action, positions, divisor_, JogSpeed);
}

// Releasing a jog button also ends motion started from the keyboard, because StopAll makes keys_
// drop its held keys.
void TFJog::Btn_MouseUp() { StopAll(); }

void TFJog::ScrollBarChange(QScrollBar* bar, QLabel* label)
{
    // Integer division cuts off the tenths, so 505 still reads 50 %.
    label->setText(QString::number(bar->value() / 10) + QStringLiteral(" %"));
}

void TFJog::ScrollBar_M1Change() { ScrollBarChange(ScrollBar_M1, Label_M1Speed); }
void TFJog::ScrollBar_M2Change() { ScrollBarChange(ScrollBar_M2, Label_M2Speed); }
void TFJog::ScrollBar_M3Change() { ScrollBarChange(ScrollBar_M3, Label_M3Speed); }
void TFJog::ScrollBar_M4Change() { ScrollBarChange(ScrollBar_M4, Label_M4Speed); }

void TFJog::keyPressEvent(QKeyEvent* e)
{
    // QDialog's own key handler is not called, so Escape does not close the window and Enter
    // presses no default button.
    FormKeyDown(e->key(), e->modifiers(), e->isAutoRepeat(), e->nativeScanCode());
    e->accept();
}

void TFJog::keyReleaseEvent(QKeyEvent* e)
{
    // A release marked as a repeat is followed by its press all the same: one path for both.
    FormKeyUp(e->key(), e->modifiers(), e->nativeScanCode());
    e->accept();
}

bool TFJog::event(QEvent* e)
{
    // Every key to the key handlers first, Tab included (no focus moves in this window).
    if (e->type() == QEvent::KeyPress) {
        keyPressEvent(static_cast<QKeyEvent*>(e));
        return true;
    }
    if (e->type() == QEvent::KeyRelease) {
        keyReleaseEvent(static_cast<QKeyEvent*>(e));
        return true;
    }
    return TForm<QDialog>::event(e);
}

bool TFJog::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        // Keys that land on a child are treated as if the window had received them, and returning
        // true keeps the child from acting on them too.
        keyPressEvent(static_cast<QKeyEvent*>(event));
        return true;
    case QEvent::KeyRelease:
        keyReleaseEvent(static_cast<QKeyEvent*>(event));
        return true;
    case QEvent::MouseButtonPress:
    // Qt reports the second press of a quick pair as a double click, so without this case that
    // press would not move the drive.
    case QEvent::MouseButtonDblClick:
        // Btn_SlowSpeed is a toggle and must not start or stop a drive. Mouse events are passed on
        // afterwards, so the buttons still show as pressed.
        if (qobject_cast<TJogButton*>(watched) && watched != Btn_SlowSpeed)
            Btn_MouseDown(watched);
        break;
    case QEvent::MouseButtonRelease:
        if (qobject_cast<TJogButton*>(watched) && watched != Btn_SlowSpeed)
            Btn_MouseUp();
        break;
    default:
        break;
    }
    return TForm<QDialog>::eventFilter(watched, event);
}

void TFJog::changeEvent(QEvent* e)
{
    // The event comes both on gaining and on losing activation, and only the loss may stop the
    // drives.
    if (e->type() == QEvent::ActivationChange && !isActiveWindow())
        StopAll();
    TForm<QDialog>::changeEvent(e);
}

void TFJog::focusOutEvent(QFocusEvent* e)
{
    StopAll();
    TForm<QDialog>::focusOutEvent(e);
}

void TFJog::hideEvent(QHideEvent* e)
{
    // A hidden window gets no key or button release, so the motion has to end here.
    StopAll();
    TForm<QDialog>::hideEvent(e);
}

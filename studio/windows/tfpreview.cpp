/*
 * Shows the controller's state as lamps, read-outs and a load bar, and lets the user simulate
 * inputs and outputs. The Build methods lay out the panel and register each lamp and read-out
 * under its object name in lamps_ and readOuts_. A 50 ms timer takes a snapshot of the core's
 * records, compares it with the last one drawn and, if it differs, looks up by name the controls
 * that PreviewLamps and PreviewReadOuts report on. Those names therefore tie layout to data and
 * must match on both sides. Simulation runs the other way: a button changes Masks, and the
 * affected mask goes to the core.
 */
#include "studio/windows/tfpreview.h"

#include "platform/editfields.h"
#include "common/userlocale.h"
#include "platform/shape.h"
#include "controller/device/devstatus.h"
#include "controller/core/studiocore.h"
#include "controller/device/userregs.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstring>

TFPreview* FPreview = nullptr;

namespace {
// Used in two ways: with a fixed text and no name, or with a name and an empty text, in which case
// the wording has to be assigned by that name.
QLabel* Caption(QWidget* parent, const QString& text, const QString& name = QString())
{
    auto* l = new QLabel(text, parent);
    if (!name.isEmpty())
        l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// A framed section with its title label.
QFrame* Section(QWidget* parent, const QString& titleName, QLayout* content)
{
    auto* f = new QFrame(parent);
    f->setFrameShape(QFrame::StyledPanel);
    auto* v = new QVBoxLayout(f);
    v->setContentsMargins(6, 4, 6, 4);
    v->setSpacing(3);
    auto* title = new QLabel(f);
    title->setObjectName(titleName);
    // font() gives read-only access, so a copy is changed and set back; this keeps the family and
    // size and alters only the weight.
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    v->addWidget(title);
    // The content's widgets were created as children of the dialog. Adding their layout to one
    // installed on the frame makes the frame their parent and the owner of the layout, so the
    // layout passed in must not belong to another one.
    v->addLayout(content);
    // Takes up spare height, so that the content stays at the top when a neighbour in the same row
    // is taller.
    v->addStretch(1);
    return f;
}
} // namespace

// The Build methods run first because they fill the two name maps, and the timer starts last.
// core_ is not set here, yet TimDisplayTimer uses it unchecked, so it has to be assigned before
// the event loop delivers the first tick.
TFPreview::TFPreview(QWidget* parent)
    : TForm<QDialog>(QStringLiteral("TFPreview"), parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    auto* v = new QVBoxLayout(this);
    v->setSpacing(6);

    auto* top = new QHBoxLayout;
    top->addWidget(BuildStatusPanel(), 1);
    top->addWidget(BuildAnalog());
    v->addLayout(top);

    auto* io = new QHBoxLayout;
    io->addWidget(BuildInputs1to8());
    io->addWidget(BuildOutputs());
    v->addLayout(io);
    v->addWidget(BuildInputs9to20());
    v->addWidget(BuildDriveLines());

    for (const char* name : {"Label62", "Label88"}) {
        auto* legend = new QLabel(this);
        legend->setObjectName(QLatin1String(name));
        v->addWidget(legend);
    }
    // Ties the dialog to its layout's size hint: it cannot be resized by hand and follows its
    // content when a text needs more room.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    TimDisplay.setObjectName(QStringLiteral("TimDisplay"));
    TimDisplay.setInterval(50);
    connect(&TimDisplay, &QTimer::timeout, this, &TFPreview::TimDisplayTimer);
    TimDisplay.start();
}

// Creates a lamp and registers it for the timer's lookup. Names have to be unique, because a
// second lamp of the same name would replace the first in the map and leave it without updates.
TShape* TFPreview::AddLamp(QWidget* parent, const QString& name, int kind, QSize size)
{
    auto* s = new TShape(parent, TShape::Kind(kind));
    s->setObjectName(name);
    s->setFixedSize(size);
    lamps_.insert(name, s);
    return s;
}

QLabel* TFPreview::AddReadOut(QWidget* parent, const QString& name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    // Leaves room for values of different length, so that the columns, and with them the
    // fixed-size dialog, do not shift with each short change.
    l->setMinimumWidth(70);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    readOuts_.insert(name, l);
    return l;
}

// The button is checkable, so its pressed state shows whether the signal is being simulated. The
// object name matters beyond lookup: Btn_X_Click passes it to SimulationToggle to identify the
// signal.
QPushButton* TFPreview::AddSimButton(QWidget* parent, const QString& name, const QString& signal)
{
    auto* b = new QPushButton(QStringLiteral("X"), parent);
    b->setObjectName(name);
    // Announced by the input or output it simulates, as the lamp under it is numbered.
    b->setAccessibleName(signal);
    b->setCheckable(true);
    b->setFixedSize(18, 18);
    b->setFocusPolicy(Qt::NoFocus);
    // clicked arrives after the button has toggled, so isChecked() in the handler already gives
    // the new state.
    connect(b, &QPushButton::clicked, this, [this, b] { Btn_X_Click(b); });
    return b;
}

// Builds its own frame instead of using Section, as this panel has no title. The complete layout
// is installed on the frame at the end, which also moves the widgets from the dialog into it.
QWidget* TFPreview::BuildStatusPanel()
{
    auto* h = new QHBoxLayout;
    auto* model = new QLabel(this);
    model->setObjectName(QStringLiteral("Label1"));
    QFont big = model->font();
    big.setPointSize(20);
    big.setBold(true);
    model->setFont(big);
    h->addWidget(model);

    auto* cpu = new QVBoxLayout;
    cpu->addWidget(Caption(this, QString(), QStringLiteral("Label_CPU")));
    Progress_SystemLoad = new QProgressBar(this);
    Progress_SystemLoad->setObjectName(QStringLiteral("Progress_SystemLoad"));
    Progress_SystemLoad->setRange(0, 100);
    Progress_SystemLoad->setValue(0);
    Progress_SystemLoad->setFixedWidth(90);
    cpu->addWidget(Progress_SystemLoad);
    h->addLayout(cpu);
    h->addSpacing(10);

    auto* leds = new QGridLayout;
    const char* names[] = {"LED_PWR", "LED_RUN", "LED_COM", "LED_ERR"};
    for (int i = 0; i < 4; ++i) {
        // One string serves both controls: "LED_RUN" names the lamp, and its caption becomes
        // Label_LED_RUN.
        leds->addWidget(AddLamp(this, QLatin1String(names[i]), TShape::Circle), 0, i, Qt::AlignCenter);
        leds->addWidget(Caption(this, QString(), QStringLiteral("Label_") + QLatin1String(names[i])), 1, i);
    }
    h->addLayout(leds);
    h->addSpacing(10);

    // The RUN switch: the dark bar is the switch's position.
    auto* sw = new QGridLayout;
    sw->setVerticalSpacing(1);
    sw->addWidget(Caption(this, QString(), QStringLiteral("Label_RunSwitch")), 0, 0, 1, 2);
    // Both switch positions are registered as ordinary lamps, so the timer colours them through
    // the same lookup as the LEDs.
    sw->addWidget(AddLamp(this, QStringLiteral("Shape_RunON"), TShape::Rectangle, {26, 9}), 1, 0);
    sw->addWidget(Caption(this, QStringLiteral("ON")), 1, 1);
    sw->addWidget(AddLamp(this, QStringLiteral("Shape_RunOFF"), TShape::Rectangle, {26, 9}), 2, 0);
    sw->addWidget(Caption(this, QStringLiteral("OFF")), 2, 1);
    h->addLayout(sw);
    h->addSpacing(10);

    auto* com = new QGridLayout;
    com->setVerticalSpacing(1);
    com->addWidget(Caption(this, QString(), QStringLiteral("Label64")), 0, 0, 1, 3);
    com->addWidget(Caption(this, QStringLiteral("RX")), 1, 1);
    com->addWidget(Caption(this, QStringLiteral("TX")), 1, 2);
    const char* ports[] = {"RS232", "RS485"};
    for (int port = 0; port < 2; ++port) {
        com->addWidget(Caption(this, QLatin1String(ports[port])), 2 + port, 0);
        // Lamp names use the port's index, not its label: RS232 has Com0_Rx and Com0_Tx, RS485 has
        // Com1_Rx and Com1_Tx.
        com->addWidget(AddLamp(this, QStringLiteral("Com%1_Rx").arg(port), TShape::RoundRect, {20, 12}), 2 + port, 1);
        com->addWidget(AddLamp(this, QStringLiteral("Com%1_Tx").arg(port), TShape::RoundRect, {20, 12}), 2 + port, 2);
    }
    h->addLayout(com);
    h->addStretch(1);

    auto* f = new QFrame(this);
    f->setFrameShape(QFrame::StyledPanel);
    f->setLayout(h);
    return f;
}

// Buttons count from 0 and lamps from 1, so the first column has Btn_IN0 above the lamp IN1. Fills
// Btn_IN[0] to Btn_IN[7]; BuildInputs9to20 fills the rest.
QWidget* TFPreview::BuildInputs1to8()
{
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(4);
    g->setVerticalSpacing(2);
    for (int k = 0; k < 8; ++k) {
        Btn_IN[k] = AddSimButton(this, QStringLiteral("Btn_IN%1").arg(k), QStringLiteral("IN%1").arg(k + 1));
        g->addWidget(Btn_IN[k], 0, k, Qt::AlignCenter);
        g->addWidget(AddLamp(this, QStringLiteral("IN%1").arg(k + 1), TShape::Circle), 1, k, Qt::AlignCenter);
        g->addWidget(Caption(this, QString::number(k + 1)), 2, k);
    }
    return Section(this, QStringLiteral("Label86"), g);
}

QWidget* TFPreview::BuildOutputs()
{
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(4);
    g->setVerticalSpacing(2);
    // OUT1 is status bit 7: its button is Btn_OUT7.
    for (int n = 1; n <= 8; ++n) {
        // Columns run from OUT1 to OUT8 while the button index runs backwards. For n = 3 the bit
        // is 5, so Btn_OUT5 stands above the lamp OUT3 in column 2.
        const int bit = 8 - n;
        Btn_OUT[bit] = AddSimButton(this, QStringLiteral("Btn_OUT%1").arg(bit), QStringLiteral("OUT%1").arg(n));
        g->addWidget(Btn_OUT[bit], 0, n - 1, Qt::AlignCenter);
        g->addWidget(AddLamp(this, QStringLiteral("OUT%1").arg(n), TShape::Circle), 1, n - 1, Qt::AlignCenter);
        g->addWidget(Caption(this, QString::number(n)), 2, n - 1);
    }
    return Section(this, QStringLiteral("Label87"), g);
}

// Lays out twelve inputs as four encoder groups of three lines, each group with its two read-outs
// underneath.
QWidget* TFPreview::BuildInputs9to20()
{
    auto* h = new QHBoxLayout;
    const char* letters[] = {"C", "B", "A"};
    for (int enc = 0; enc < 4; ++enc) {
        auto* g = new QGridLayout;
        g->setHorizontalSpacing(4);
        g->setVerticalSpacing(2);
        for (int line = 0; line < 3; ++line) {
            // Eight inputs are already placed and each encoder takes three. For enc = 2 and line =
            // 1, k is 8 + 6 + 1 = 15: Btn_IN15, lamp IN16, letter B. The last one is k = 19, lamp
            // IN20.
            const int k = 8 + 3 * enc + line; // IN(k+1)
            Btn_IN[k] = AddSimButton(this, QStringLiteral("Btn_IN%1").arg(k), QStringLiteral("IN%1").arg(k + 1));
            g->addWidget(Btn_IN[k], 0, line, Qt::AlignCenter);
            g->addWidget(AddLamp(this, QStringLiteral("IN%1").arg(k + 1), TShape::Circle), 1, line, Qt::AlignCenter);
            g->addWidget(Caption(this, QString::number(k + 1)), 2, line);
            g->addWidget(Caption(this, QLatin1String(letters[line])), 3, line);
        }
        const QString n = QString::number(enc + 1);
        auto* values = new QGridLayout;
        // The prefix is a plain label without a name because it never changes; only the value
        // beside it is registered as a read-out.
        values->addWidget(new QLabel(QStringLiteral("ENC%1:").arg(n), this), 0, 0);
        values->addWidget(AddReadOut(this, QStringLiteral("Label_Enc%1Val").arg(n), QStringLiteral("0")), 0, 1);
        values->addWidget(new QLabel(QStringLiteral("XENC%1:").arg(n), this), 1, 0);
        values->addWidget(AddReadOut(this, QStringLiteral("Label_XEnc%1Val").arg(n), QStringLiteral("0")), 1, 1);
        auto* column = new QVBoxLayout;
        column->addLayout(g);
        column->addLayout(values);
        h->addLayout(column);
        if (enc < 3)
            h->addSpacing(12);
    }
    return Section(this, QStringLiteral("Label6"), h);
}

// The arrays lines and letters run in parallel: the first forms the lamp's name, the second the
// short caption under it, so they must keep the same order.
QWidget* TFPreview::BuildDriveLines()
{
    auto* h = new QHBoxLayout;
    const char* lines[] = {"EN", "DIR", "CLK"};
    const char* letters[] = {"E", "D", "C"};
    for (int axis = 0; axis < 4; ++axis) {
        const QString n = QString::number(axis + 1);
        auto* g = new QGridLayout;
        g->setHorizontalSpacing(4);
        g->setVerticalSpacing(2);
        g->addWidget(Caption(this, QStringLiteral("M") + n), 0, 0, 1, 3);
        for (int line = 0; line < 3; ++line) {
            g->addWidget(AddLamp(this, QStringLiteral("M%1_%2").arg(n, QLatin1String(lines[line])), TShape::Circle),
                         1, line, Qt::AlignCenter);
            g->addWidget(Caption(this, QLatin1String(letters[line])), 2, line);
        }
        auto* values = new QGridLayout;
        values->addWidget(new QLabel(QStringLiteral("VEL%1:").arg(n), this), 0, 0);
        values->addWidget(AddReadOut(this, QStringLiteral("Label_VEL%1").arg(n), QStringLiteral("0")), 0, 1);
        values->addWidget(new QLabel(QStringLiteral("POS%1:").arg(n), this), 1, 0);
        values->addWidget(AddReadOut(this, QStringLiteral("Label_POS%1").arg(n), QStringLiteral("0")), 1, 1);
        auto* column = new QVBoxLayout;
        column->addLayout(g);
        column->addLayout(values);
        h->addLayout(column);
        if (axis < 3)
            h->addSpacing(12);
    }
    return Section(this, QStringLiteral("Label7"), h);
}

QWidget* TFPreview::BuildAnalog()
{
    auto* g = new QGridLayout;
    for (int i = 0; i < 2; ++i) {
        g->addWidget(new QLabel(QStringLiteral("AIN%1:").arg(i + 1), this), i, 0);
        // The text is a starting value that stays until a tick delivers a reading for this name.
        g->addWidget(AddReadOut(this, QStringLiteral("Label_AIn%1").arg(i + 1), QStringLiteral("0.0V")), i, 1);
    }
    return Section(this, QStringLiteral("Label85"), g);
}

// Decides whether a tick redraws, so whatever affects the picture has to be compared here. valid
// is included so that a drawn_ that was never filled cannot equal a fresh snapshot, which sets it.
// The records are compared as raw bytes: a change in any byte causes a redraw, even if no control
// shows it.
bool TFPreview::Drawn::operator==(const Drawn& o) const
{
    return valid == o.valid && online == o.online && decimals == o.decimals && sep == o.sep
           && std::memcmp(status.Bytes, o.status.Bytes, sizeof status.Bytes) == 0
           && std::memcmp(axes.Bytes, o.axes.Bytes, sizeof axes.Bytes) == 0;
}

void TFPreview::TimDisplayTimer()
{
    // Whatever the link does: without one the last values received stay (zero at first).
    Drawn now;
    now.valid = true;
    now.status = core_->Records().DevStatus;
    now.axes = core_->Records().AxisStatus;
    now.online = core_->Online();
    // decimals_ is optional; without it the default number format applies.
    now.decimals = decimals_ ? decimals_->DecimalPoint() : kDecimalPointDefault;
    // Part of the snapshot, so a changed decimal separator redraws the values even when the
    // records are the same.
    now.sep = UserDecimalPoint();
    if (now == drawn_)
        return;
    // Lamps are found by name, and a name without a control on this panel is skipped. The
    // read-outs below work the same way.
    for (const LampState& l : PreviewLamps(now.status, now.online))
        if (TShape* s = lamps_.value(l.name))
            SetLed(s, l.on, l.off, l.lit);
    for (const ReadOut& r : PreviewReadOuts(now.status, now.axes, now.decimals, now.sep))
        if (QLabel* l = readOuts_.value(r.name))
            l->setText(r.text);
    // This call also writes to the core's record, so the local copy in now is out of date
    // afterwards.
    Progress_SystemLoad->setValue(core_->CapProcessorLoad());
    // The load as written back is what the next tick compares with.
    now.status = core_->Records().DevStatus;
    // Stored after the status was read again. Otherwise a load that had been altered would make
    // the record differ from drawn_ on the next tick, and the panel would be redrawn every 50 ms
    // without new data.
    drawn_ = now;
}

// SimulationToggle works out from the name and the new state which signal is meant, updates Masks
// and reports which half changed. The whole mask is then sent, so signals switched on earlier stay
// simulated. A name it does not assign to either group sends nothing.
void TFPreview::Btn_X_Click(QObject* Sender)
{
    auto* b = qobject_cast<QPushButton*>(Sender);
    if (!b)
        return;
    switch (SimulationToggle(b->objectName(), b->isChecked(), Masks)) {
    case SimulationChange::Inputs: core_->SimulateInputs(Masks.inputs); break;
    case SimulationChange::Outputs: core_->SimulateOutputs(Masks.outputs); break;
    case SimulationChange::None: break;
    }
}

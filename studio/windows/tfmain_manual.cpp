// The main window's manual control page: the drive selection, the commands, speeds,
// positions, homing and the ramp, the top bar's STOP, and the window openers.
#include "platform/editfields.h"
#include "platform/colors.h"
#include "platform/msgbox.h"
#include "controller/device/manualcommands.h"
#include "controller/core/studiocore.h"
#include "studio/windows/tfmain.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {
// Calls back when the mouse enters or moves over a widget (the selection's highlight).
class MouseOverFilter : public QObject {
public:
    // The callback is held for the filter's whole life, so whatever it captures must live as long
    // as the parent that owns the filter.
    MouseOverFilter(QObject* parent, std::function<void()> onMouse)
        : QObject(parent), onMouse_(std::move(onMouse))
    {
    }
    // Only watches: the base class's answer is passed on, so the widget still receives the event
    // and a checkbox under the mouse works as usual.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Enter || e->type() == QEvent::MouseMove || e->type() == QEvent::HoverMove)
            onMouse_();
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> onMouse_;
};

// The colour of a group box that nothing highlights.
constexpr uint32_t kCream = 0xF0FBFF;
} // namespace

// Creates the page's widgets, stores them in the window's members and starts the refresh timer.
// Page_Control and PageControl1 must exist before the call, and the methods below rely on the
// members it fills.
void TFMain::BuildPageManual()
{
    auto* manual = new QVBoxLayout(Page_Control);
    manual->setContentsMargins(6, 6, 6, 6);
    manual->setSpacing(6);

    // Drive status display: one group box per drive.
    auto* drives = new QHBoxLayout;
    // These tables hold the addresses of the member pointers, so the loop can both create a widget
    // and store it in its member: pass 0 fills Disp_M1status, Disp_M1speed and so on. All seven
    // tables must keep the order of drives 1 to 4, because index i selects the same drive in each.
    QLineEdit** status[] = {&Disp_M1status, &Disp_M2status, &Disp_M3status, &Disp_M4status};
    QLineEdit** speed[] = {&Disp_M1speed, &Disp_M2speed, &Disp_M3speed, &Disp_M4speed};
    QLineEdit** pos[] = {&Disp_M1pos, &Disp_M2pos, &Disp_M3pos, &Disp_M4pos};
    QLineEdit** xenc[] = {&Edit_Xenc1, &Edit_Xenc2, &Edit_Xenc3, &Edit_Xenc4};
    QLabel** speedCaption[] = {&Label_M1_JednostkiPredkosc, &Label_M2_JednostkiPredkosc, &Label_M3_JednostkiPredkosc,
                               &Label_M4_JednostkiPredkosc};
    QLabel** posCaption[] = {&Label_M1_JednostkiPozycja, &Label_M2_JednostkiPozycja, &Label_M3_JednostkiPozycja,
                             &Label_M4_JednostkiPozycja};
    QLabel** encCaption[] = {&Label_M1_JednostkiEnkoder, &Label_M2_JednostkiEnkoder, &Label_M3_JednostkiEnkoder,
                             &Label_M4_JednostkiEnkoder};
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(i + 1);
        // The boxes are numbered from 9, the drives from 1: i = 0 gives GroupBox9 for drive 1, i =
        // 3 gives GroupBox12 for drive 4.
        auto* box = Named<QGroupBox>(Page_Control, QStringLiteral("GroupBox%1").arg(9 + i));
        auto* v = new QVBoxLayout(box);
        v->setSpacing(2);
        auto display = [box](const QString& name) {
            QLineEdit* e = Named<QLineEdit>(box, name);
            e->setReadOnly(true);
            // Click focus keeps the read-outs out of the Tab order, while their text can still be
            // selected with the mouse and copied.
            e->setFocusPolicy(Qt::ClickFocus);
            e->setText(QStringLiteral("0"));
            QFont f = e->font();
            f.setBold(true);
            e->setFont(f);
            return e;
        };
        QLineEdit* st = Named<QLineEdit>(box, QStringLiteral("Disp_M%1status").arg(n));
        st->setReadOnly(true);
        st->setFocusPolicy(Qt::ClickFocus);
        st->setText(QStringLiteral("           ------"));
        // A starting colour; once the core is connected, ShowAxisStatus recolours the field
        // according to the drive's status code.
        SetWidgetColor(st, QPalette().color(QPalette::Midlight));
        *status[i] = st;
        v->addWidget(st);
        *speedCaption[i] = Named<QLabel>(box, QStringLiteral("Label_M%1_JednostkiPredkosc").arg(n));
        v->addWidget(*speedCaption[i]);
        *speed[i] = display(QStringLiteral("Disp_M%1speed").arg(n));
        SetWidgetTextColor(*speed[i], QColor(0, 102, 204));
        v->addWidget(*speed[i]);
        *posCaption[i] = Named<QLabel>(box, QStringLiteral("Label_M%1_JednostkiPozycja").arg(n));
        v->addWidget(*posCaption[i]);
        *pos[i] = display(QStringLiteral("Disp_M%1pos").arg(n));
        v->addWidget(*pos[i]);
        *encCaption[i] = Named<QLabel>(box, QStringLiteral("Label_M%1_JednostkiEnkoder").arg(n));
        v->addWidget(*encCaption[i]);
        *xenc[i] = display(QStringLiteral("Edit_Xenc%1").arg(n));
        SetWidgetTextColor(*xenc[i], Qt::gray);
        v->addWidget(*xenc[i]);
        drives->addWidget(box);
    }
    manual->addLayout(drives);

    // The commands.
    GroupBox13 = Named<QGroupBox>(Page_Control, QStringLiteral("GroupBox13"));
    auto* grid = new QGridLayout(GroupBox13);
    grid->setHorizontalSpacing(8);

    GroupBox_Mchoose = Named<QGroupBox>(GroupBox13, QStringLiteral("GroupBox_Mchoose"));
    auto* choose = new QVBoxLayout(GroupBox_Mchoose);
    choose->addWidget(Named<QLabel>(GroupBox_Mchoose, QStringLiteral("Label15")));
    Cb_SetToM1234 = Named<QCheckBox>(GroupBox_Mchoose, QStringLiteral("Cb_SetToM1234"));
    choose->addWidget(Cb_SetToM1234);
    QCheckBox** one[] = {&Cb_SetToM1, &Cb_SetToM2, &Cb_SetToM3, &Cb_SetToM4};
    for (int i = 0; i < 4; ++i) {
        *one[i] = Named<QCheckBox>(GroupBox_Mchoose, QStringLiteral("Cb_SetToM%1").arg(i + 1));
        choose->addWidget(*one[i]);
    }
    choose->addStretch(1);
    // Qt emits clicked for a user's click but not for setChecked, so code that ticks this box
    // itself must also call the handler to keep the four single boxes in step.
    connect(Cb_SetToM1234, &QCheckBox::clicked, this, &TFMain::Cb_SetToM1234Click);
    auto* over = new MouseOverFilter(GroupBox_Mchoose, [this] { GroupBox_MchooseMouseMove(); });
    // Without tracking, Qt delivers move events only while a mouse button is held down.
    GroupBox_Mchoose->setMouseTracking(true);
    GroupBox_Mchoose->installEventFilter(over);
    // The children cover most of the box and get mouse events of their own, so each needs the
    // filter too. The loop must stay after the checkboxes are created, since findChildren returns
    // only those that exist by now.
    for (QWidget* w : GroupBox_Mchoose->findChildren<QWidget*>())
        w->installEventFilter(over);
    grid->addWidget(GroupBox_Mchoose, 0, 0, 2, 1);

    auto* commands = new QVBoxLayout;
    Btn_MSTOP = Named<QPushButton>(GroupBox13, QStringLiteral("Btn_MSTOP"));
    QFont bold = Btn_MSTOP->font();
    bold.setBold(true);
    Btn_MSTOP->setFont(bold);
    // Red while it can be clicked; greyed like the others while the page is locked.
    QPalette stopPalette = Btn_MSTOP->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
        stopPalette.setColor(g, QPalette::ButtonText, QColor(200, 0, 0));
    Btn_MSTOP->setPalette(stopPalette);
    Btn_EnableON = Named<QPushButton>(GroupBox13, QStringLiteral("Btn_EnableON"));
    Btn_EnableOFF = Named<QPushButton>(GroupBox13, QStringLiteral("Btn_EnableOFF"));
    Btn_PosReset = Named<QPushButton>(GroupBox13, QStringLiteral("Btn_PosReset"));
    // One handler serves all four buttons and tells them apart by object name, so renaming a
    // button here also changes what DriveCommandOf is asked for.
    for (QPushButton* b : {Btn_MSTOP, Btn_EnableON, Btn_EnableOFF, Btn_PosReset}) {
        b->setMinimumHeight(30);
        commands->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, b] { Btn_CommandCLICK(b); });
    }
    commands->addStretch(1);
    Btn_JogCtrl = Named<QPushButton>(GroupBox13, QStringLiteral("Btn_JogCtrl"));
    Btn_JogCtrl->setMinimumHeight(30);
    connect(Btn_JogCtrl, &QPushButton::clicked, this, &TFMain::Btn_JogCtrlClick);
    commands->addWidget(Btn_JogCtrl);
    grid->addLayout(commands, 0, 1, 2, 1);

    // Builds one edit with its button in a grid row and stores both through the reference
    // parameters. The grid must already be set on its group box, because parentWidget supplies the
    // parent for the new widgets. Btn_SetCLICK later finds the edit by its object name, so the
    // names passed here are part of the command's path.
    auto setRow = [this](QGridLayout* g, int row, QLineEdit*& edit, const QString& editName, const QString& text,
                         QPushButton*& button, const QString& buttonName) {
        QWidget* parent = g->parentWidget();
        edit = Named<QLineEdit>(parent, editName);
        edit->setText(text);
        edit->setMaximumWidth(90);
        button = Named<QPushButton>(parent, buttonName);
        // The lambda keeps its own copy of the button's pointer and so does not depend on the
        // reference parameter after setRow has returned.
        connect(button, &QPushButton::clicked, this, [this, b = button] { Btn_SetCLICK(b); });
        g->addWidget(edit, row, 0);
        g->addWidget(button, row, 1);
    };

    auto* speedBox = Named<QGroupBox>(GroupBox13, QStringLiteral("GroupBox14"));
    auto* sg = new QGridLayout(speedBox);
    setRow(sg, 0, Edit_Speed1, QStringLiteral("Edit_Speed1"), QStringLiteral("1"), Btn_SetSpeed1, QStringLiteral("Btn_SetSpeed1"));
    setRow(sg, 1, Edit_Speed2, QStringLiteral("Edit_Speed2"), QStringLiteral("0"), Btn_SetSpeed2, QStringLiteral("Btn_SetSpeed2"));
    Cb_SetSpeedAbs = Named<QCheckBox>(speedBox, QStringLiteral("Cb_SetSpeedAbs"));
    sg->addWidget(Cb_SetSpeedAbs, 2, 0, 1, 2);
    grid->addWidget(speedBox, 0, 2);

    auto* posBox = Named<QGroupBox>(GroupBox13, QStringLiteral("GroupBox15"));
    auto* pg = new QGridLayout(posBox);
    setRow(pg, 0, Edit_Pos1, QStringLiteral("Edit_Pos1"), QStringLiteral("1"), Btn_SetPos1, QStringLiteral("Btn_SetPos1"));
    setRow(pg, 1, Edit_Pos2, QStringLiteral("Edit_Pos2"), QStringLiteral("0"), Btn_SetPos2, QStringLiteral("Btn_SetPos2"));
    Cb_SetPosABS = Named<QCheckBox>(posBox, QStringLiteral("Cb_SetPosABS"));
    pg->addWidget(Cb_SetPosABS, 2, 0, 1, 2);
    grid->addWidget(posBox, 1, 2);

    auto* homeBox = Named<QGroupBox>(GroupBox13, QStringLiteral("GroupBox16"));
    auto* hg = new QGridLayout(homeBox);
    auto* label19 = Named<QLabel>(homeBox, QStringLiteral("Label19"));
    label19->setWordWrap(true);
    hg->addWidget(label19, 0, 0, 1, 2);
    // Homing has a single row, placed under the label in row 0, and its button runs through the
    // same Btn_SetCLICK as speeds and positions.
    setRow(hg, 1, Edit_Home, QStringLiteral("Edit_Home"), QStringLiteral("1"), Btn_SetHome, QStringLiteral("Btn_SetHome"));
    hg->setRowStretch(2, 1);
    grid->addWidget(homeBox, 0, 3);

    auto* ramp = Named<QGroupBox>(GroupBox13, QStringLiteral("GroupBox17"));
    auto* rg = new QGridLayout(ramp);
    rg->setVerticalSpacing(2);
    QLineEdit** rampEdit[] = {&Edit_currVdest, &Edit_currAcc, &Edit_currDec};
    const char* rampNames[] = {"Edit_currVdest", "Edit_currAcc", "Edit_currDec"};
    const char* rampTexts[] = {"2", "5", "5"};
    // Each value takes two grid rows, the caption in 2 * i and the edit below it in 2 * i + 1. For
    // i = 2 that is rows 4 and 5, so the button placed at row 5, column 1 stands beside the last
    // edit. The captions are Label16 to Label18.
    for (int i = 0; i < 3; ++i) {
        auto* l = Named<QLabel>(ramp, QStringLiteral("Label%1").arg(16 + i));
        rg->addWidget(l, 2 * i, 0, 1, 2);
        *rampEdit[i] = Named<QLineEdit>(ramp, QLatin1String(rampNames[i]));
        (*rampEdit[i])->setText(QLatin1String(rampTexts[i]));
        (*rampEdit[i])->setMaximumWidth(90);
        rg->addWidget(*rampEdit[i], 2 * i + 1, 0);
    }
    Btn_SetRampParam = Named<QPushButton>(ramp, QStringLiteral("Btn_SetRampParam"));
    connect(Btn_SetRampParam, &QPushButton::clicked, this, &TFMain::Btn_SetRampParamClick);
    rg->addWidget(Btn_SetRampParam, 5, 1);
    grid->addWidget(ramp, 1, 3);
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(3, 1);

    Label_ManualControlBlocked = Named<QLabel>(GroupBox13, QStringLiteral("Label_ManualControlBlocked"));
    SetWidgetTextColor(Label_ManualControlBlocked, Qt::blue);
    QFont lf = Label_ManualControlBlocked->font();
    lf.setBold(true);
    Label_ManualControlBlocked->setFont(lf);
    Label_ManualControlBlocked->setWordWrap(true);
    Label_ManualControlBlocked->setAlignment(Qt::AlignCenter);
    // Hidden until ManualControlLock shows it together with the greyed buttons.
    Label_ManualControlBlocked->setVisible(false);
    grid->addWidget(Label_ManualControlBlocked, 2, 0, 1, 4);
    manual->addWidget(GroupBox13);
    manual->addStretch(1);

    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int) { PageControl1Change(); });

    DisplayData.setObjectName(QStringLiteral("DisplayData"));
    // A tick every 50 ms, twenty a second. DisplayDataTimer uses core_ without a null test, so a
    // core must be attached before the event loop delivers the first tick.
    DisplayData.setInterval(50);
    connect(&DisplayData, &QTimer::timeout, this, &TFMain::DisplayDataTimer);
    DisplayData.start();
}

// Lists the drives whose bits are set, bit 0 being drive 1. Every number but 1 brings its own
// leading blank: mask 5 gives "1 3", mask 10 gives " 2 4" and mask 0 an empty text.
QString TFMain::AxesText(uint8_t mask)
{
    QString text;
    if (mask & 1)
        text += QStringLiteral("1");
    for (int axis = 1; axis < 4; ++axis)
        if (mask & (1 << axis))
            text += QStringLiteral(" %1").arg(axis + 1);
    return text;
}

// Sets all four speed fields on every call, the drives in the mask to the error colour and the
// others to white, so mask 2 marks drive 2 and clears 1, 3 and 4. The refresh timer rewrites the
// text of these fields but not their colour, so a mark stays until the next call.
void TFMain::MarkLimitedAxes(uint8_t mask)
{
    QLineEdit* speed[] = {Disp_M1speed, Disp_M2speed, Disp_M3speed, Disp_M4speed};
    for (int axis = 0; axis < 4; ++axis)
        SetWidgetColor(speed[axis], mask & (1 << axis) ? uint32_t(clError) : 0xFFFFFFu);
}

// Passes on the common box together with the four single ones, because greying the single boxes
// does not untick them. The callers take a result of 0 as no drive chosen and send nothing.
uint8_t TFMain::SelectedAxes() const
{
    const bool drives[4] = {Cb_SetToM1->isChecked(), Cb_SetToM2->isChecked(), Cb_SetToM3->isChecked(),
                            Cb_SetToM4->isChecked()};
    return SelectedAxisMask(Cb_SetToM1234->isChecked(), drives);
}

namespace {
// No drive chosen: the selection lights up until the mouse passes over it, and a box says why.
void NoDriveReaction(TFMain* w, QWidget* selection, const char* key)
{
    // The colour is set before the box opens, so the place to click is already lit while the
    // message is read.
    SetWidgetColor(selection, kCream);
    AppMessageBox(w->siLang1.GetText(QLatin1String(key)), w->siLang1.GetText(QStringLiteral("IDS_179")),
                  MB_OK | MB_ICONINFORMATION, w);
}
} // namespace

// The mask is tested first, so without a drive the user gets the hint and nothing is sent. A null
// sender gives an empty name, and a name that DriveCommandOf does not accept ends the click
// silently.
void TFMain::Btn_CommandCLICK(QObject* Sender)
{
    const uint8_t mask = SelectedAxes();
    if (mask == 0) {
        NoDriveReaction(this, GroupBox_Mchoose, "IDS_311");
        return;
    }
    DriveCommand command;
    if (DriveCommandOf(Sender ? Sender->objectName() : QString(), command))
        core_->CommandDrives(command, mask);
}

// Goes from the clicked button's name to the edit that belongs to it, reads the number and sends
// it to the chosen drives. Each step can end the click: no drive, no edit for the name, or a value
// that EditToFloat does not accept.
void TFMain::Btn_SetCLICK(QObject* Sender)
{
    const uint8_t mask = SelectedAxes();
    if (mask == 0) {
        NoDriveReaction(this, GroupBox_Mchoose, "IDS_311");
        return;
    }
    const QString name = Sender ? Sender->objectName() : QString();
    const QString editName = SetCommandEdit(name);
    // The search runs by object name through the window's children, so the name from
    // SetCommandEdit must match the one given to setRow.
    auto* edit = editName.isEmpty() ? nullptr : findChild<QLineEdit*>(editName);
    if (!edit)
        return;
    float value = 0;
    if (!EditToFloat(edit, value, kSetValueLimit, -kSetValueLimit))
        return;
    SetCommand command;
    // Both checkboxes are read at the moment of the click and passed along with the name, so
    // ticking one changes the next command and not one already given.
    if (SetCommandOf(name, Cb_SetSpeedAbs->isChecked(), Cb_SetPosABS->isChecked(), command))
        core_->SetDrives(command, mask, value);
}

// Sends the three ramp values together or not at all. Its hint for a missing drive has its own
// text key, different from the other commands.
void TFMain::Btn_SetRampParamClick()
{
    const uint8_t mask = SelectedAxes();
    if (mask == 0) {
        NoDriveReaction(this, GroupBox_Mchoose, "IDS_324");
        return;
    }
    // All three are read and marked, even after one that is not a number.
    float vdest = 0, acc = 0, dec = 0;
    // The results are kept in separate variables because calls joined with && would stop at the
    // first failure and leave the later edits unread.
    const bool okV = EditToFloat(Edit_currVdest, vdest, kRampValueLimit, -kRampValueLimit);
    const bool okA = EditToFloat(Edit_currAcc, acc, kRampValueLimit, -kRampValueLimit);
    const bool okD = EditToFloat(Edit_currDec, dec, kRampValueLimit, -kRampValueLimit);
    if (okV && okA && okD)
        core_->SetRamp(mask, vdest, acc, dec);
}

void TFMain::Btn_EmergencySTOPClick()
{
    // Never locked and blind to the selection: every drive stops. The link sends it even
    // while another frame or wait is under way; without a link the core says so in red.
    core_->EmergencyStop();
}

// The single boxes are greyed while the common box is ticked. Their own ticks are kept, so
// unticking the common box brings the earlier selection back.
void TFMain::Cb_SetToM1234Click()
{
    const bool single = !Cb_SetToM1234->isChecked();
    for (QCheckBox* b : {Cb_SetToM1, Cb_SetToM2, Cb_SetToM3, Cb_SetToM4})
        b->setEnabled(single);
}

// Runs on every enter and move event over the selection, highlighted or not, so it should stay
// cheap and must not open anything.
void TFMain::GroupBox_MchooseMouseMove()
{
    ResetWidgetColor(GroupBox_Mchoose);
}

// The refresh timer updates the values but not the captions, so the units are read again from the
// records each time the manual page comes to the front.
void TFMain::PageControl1Change()
{
    if (PageControl1->currentWidget() == Page_Control)
        UpdateUnitLabels();
}

// Called by DisplayDataTimer on each tick while the manual page is in front and the core is
// connected, so a button enabled elsewhere is set back by the next tick. The edits and the drive
// selection are not in the list and stay usable during the lock. A new command button on this page
// has to be added here to be locked with the rest.
void TFMain::ManualControlLock(bool locked)
{
    for (QPushButton* b : {Btn_MSTOP, Btn_EnableON, Btn_EnableOFF, Btn_PosReset, Btn_JogCtrl, Btn_SetSpeed1,
                           Btn_SetSpeed2, Btn_SetPos1, Btn_SetPos2, Btn_SetHome, Btn_SetRampParam})
        b->setEnabled(!locked);
    Label_ManualControlBlocked->setVisible(locked);
}

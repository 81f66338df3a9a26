/*
 * Runs a modal dialog that collects one drive's parameters and hands them to the studio core as a
 * single set of values. The constructor builds and wires the controls, FormCreate fills four lists
 * from the axis parameter template, and the click handlers keep captions and visible fields in
 * step with the chosen motion, unit and motor. CalcGear turns the motor and gear fields into
 * PulsesPerRevolution and the text of Edit_Gear, both for its own button and for OK. OK then
 * checks the ranges, stores the values for the axis that axis_ reports and closes. SetMainWindow
 * and AttachCore have to come before OK, which needs both pointers.
 */
#include "studio/windows/tfaxisconfig.h"

#include "platform/editfields.h"
#include "common/userlocale.h"
#include "platform/colors.h"
#include "platform/msgbox.h"
#include "platform/radiogroup.h"
#include "controller/device/axiscalc.h"
#include "controller/core/studiocore.h"
#include "controller/device/params.h"
#include "controller/device/paramview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFAxisConfig* FAxisConfig = nullptr;

namespace {
// Bounds that CalcGear gives EditToFloat for Edit_RevCoef, the maximum first. The lower bound is
// above zero because a revolution with no travel has no meaningful gear.
const float kRevolutionMin = 0.001f;
const float kRevolutionMax = 99999.0f;
} // namespace

TFAxisConfig::TFAxisConfig(QWidget* parent)
    : TForm<QDialog>(QStringLiteral("TFAxisConfig"), parent)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    QFont f = font();
    f.setPointSize(8);
    setFont(f);

    auto* top = new QVBoxLayout(this);
    // The window follows the layout's size hint, so it resizes itself when controls are shown or
    // hidden and the user cannot resize it.
    top->setSizeConstraint(QLayout::SetFixedSize);
    auto* columns = new QHBoxLayout;
    top->addLayout(columns);

    // Motion scaling calculator.
    GroupBox5 = Named<QGroupBox>(this, "GroupBox5");
    // Without mouse tracking Qt sends move events only while a button is held, and the help text
    // would not appear on plain hovering.
    GroupBox5->setMouseTracking(true);
    GroupBox5->installEventFilter(this);
    auto* calc = new QVBoxLayout(GroupBox5);
    RG_MotionType = Named<TRadioGroup>(GroupBox5, "RG_MotionType");
    // The two items must exist before one can be selected. Index 0 gives the units mm, cm and m;
    // index 1 puts translated texts on the first two and hides the third.
    RG_MotionType->SetItems({QString(), QString()});
    RG_MotionType->SetItemIndex(0);
    calc->addWidget(RG_MotionType);

    GroupBox7 = Named<QGroupBox>(GroupBox5, "GroupBox7");
    auto* units = new QHBoxLayout(GroupBox7);
    RB_UnitMM_Obr = Named<QRadioButton>(GroupBox7, "RB_UnitMM_Obr");
    RB_UnitCM_St = Named<QRadioButton>(GroupBox7, "RB_UnitCM_St");
    RB_UnitM = Named<QRadioButton>(GroupBox7, "RB_UnitM");
    RB_UnitImp = Named<QRadioButton>(GroupBox7, "RB_UnitImp");
    RB_UnitMM_Obr->setText(QStringLiteral("mm"));
    RB_UnitCM_St->setText(QStringLiteral("cm"));
    RB_UnitM->setText(QStringLiteral("m"));
    RB_UnitImp->setText(QStringLiteral("imp"));
    RB_UnitImp->setChecked(true);
    // The clicked signal comes from a user's click and not from setChecked, so code that changes
    // the checked unit has to call RB_Unit_StClick itself to refresh the label.
    for (QRadioButton* b : {RB_UnitMM_Obr, RB_UnitCM_St, RB_UnitM, RB_UnitImp}) {
        units->addWidget(b);
        connect(b, &QRadioButton::clicked, this, &TFAxisConfig::RB_Unit_StClick);
    }
    calc->addWidget(GroupBox7);

    GroupBox_StepperParam = Named<QGroupBox>(GroupBox5, "GroupBox_StepperParam");
    auto* motor = new QGridLayout(GroupBox_StepperParam);
    RB_MotorStepper = Named<QRadioButton>(GroupBox_StepperParam, "RB_MotorStepper");
    RB_MotorServo = Named<QRadioButton>(GroupBox_StepperParam, "RB_MotorServo");
    RB_MotorStepper->setChecked(true);
    Label_StepDiv_ServoResol = Named<QLabel>(GroupBox_StepperParam, "Label_StepDiv_ServoResol");
    ComboBox_StepDiv = Named<QComboBox>(GroupBox_StepperParam, "ComboBox_StepDiv");
    // CalcGear passes the index of the chosen entry to StepDivision and never reads the text, so
    // the order here must match that function. Index 6, selected below, is 1/16.
    ComboBox_StepDiv->addItems({"1/1", "1/2", "1/4", "1/5", "1/8", "1/10", "1/16", "1/20", "1/32", "1/40", "1/64",
                                "1/128", "1/256"});
    ComboBox_StepDiv->setCurrentIndex(6);
    Edit_ServoResol = Named<QLineEdit>(GroupBox_StepperParam, "Edit_ServoResol");
    Edit_ServoResol->setText(QStringLiteral("10000"));
    // Agrees with the stepper button checked above; RB_MotorTypeClick does not run during
    // construction, so the first state is set by hand.
    Edit_ServoResol->hide();
    Label_SkokSilnika = Named<QLabel>(GroupBox_StepperParam, "Label_SkokSilnika");
    ComboBox_MotorResol = Named<QComboBox>(GroupBox_StepperParam, "ComboBox_MotorResol");
    // The order matters here too, since MotorSteps receives only the index. Index 2, the initial
    // choice, is the 200-step motor: 360° / 1,8° = 200.
    ComboBox_MotorResol->addItems({QStringLiteral("400   (0,9°)"), QStringLiteral("300   (1,2°)"),
                                   QStringLiteral("200   (1,8°)"), QStringLiteral("100   (3,6°)"),
                                   QStringLiteral("48     (7,5°)"), QStringLiteral("24     (15°)")});
    ComboBox_MotorResol->setCurrentIndex(2);
    motor->addWidget(RB_MotorStepper, 0, 0);
    motor->addWidget(RB_MotorServo, 0, 1);
    motor->addWidget(Label_StepDiv_ServoResol, 1, 0);
    motor->addWidget(ComboBox_StepDiv, 1, 1);
    // Shares its grid cell with ComboBox_StepDiv. RB_MotorTypeClick shows exactly one of the two,
    // so they do not overlap on screen.
    motor->addWidget(Edit_ServoResol, 1, 1);
    motor->addWidget(Label_SkokSilnika, 2, 0);
    motor->addWidget(ComboBox_MotorResol, 2, 1);
    connect(RB_MotorStepper, &QRadioButton::clicked, this, &TFAxisConfig::RB_MotorTypeClick);
    connect(RB_MotorServo, &QRadioButton::clicked, this, &TFAxisConfig::RB_MotorTypeClick);
    calc->addWidget(GroupBox_StepperParam);

    GroupBox6 = Named<QGroupBox>(GroupBox5, "GroupBox6");
    auto* gear = new QHBoxLayout(GroupBox6);
    Label19 = Named<QLabel>(GroupBox6, "Label19");
    Edit_RevCoef = Named<QLineEdit>(GroupBox6, "Edit_RevCoef");
    Edit_RevCoef->setText(QStringLiteral("1"));
    Edit_RevCoef->setMaximumWidth(80);
    Label_unit = Named<QLabel>(GroupBox6, "Label_unit");
    Label_unit->setText(QStringLiteral("mm"));
    gear->addWidget(Label19);
    gear->addWidget(Edit_RevCoef);
    gear->addWidget(Label_unit);
    gear->addStretch(1);
    calc->addWidget(GroupBox6);

    auto* result = new QGridLayout;
    Btn_CalcGear = Named<QPushButton>(GroupBox5, "Btn_CalcGear");
    Label13 = Named<QLabel>(GroupBox5, "Label13");
    Edit_Gear = Named<QLineEdit>(GroupBox5, "Edit_Gear");
    Edit_Gear->setText(QStringLiteral("1"));
    result->addWidget(Label13, 0, 1);
    result->addWidget(Btn_CalcGear, 1, 0);
    result->addWidget(Edit_Gear, 1, 1);
    calc->addLayout(result);
    calc->addStretch(1);
    connect(RG_MotionType, &TRadioGroup::Clicked, this, &TFAxisConfig::RG_MotionTypeClick);
    connect(Btn_CalcGear, &QPushButton::clicked, this, &TFAxisConfig::Btn_CalcGearClick);
    columns->addWidget(GroupBox5);

    auto* right = new QVBoxLayout;
    columns->addLayout(right);

    // Homing.
    GroupBox4 = Named<QGroupBox>(this, "GroupBox4");
    auto* home = new QGridLayout(GroupBox4);
    Cb_HomeMode = Named<QComboBox>(GroupBox4, "Cb_HomeMode");
    Cb_InputL = Named<QComboBox>(GroupBox4, "Cb_InputL");
    Cb_LimiitPosL = Named<QCheckBox>(GroupBox4, "Cb_LimiitPosL");
    Cb_InputR = Named<QComboBox>(GroupBox4, "Cb_InputR");
    Cb_LimiitPosR = Named<QCheckBox>(GroupBox4, "Cb_LimiitPosR");
    home->addWidget(Named<QLabel>(GroupBox4, "Label_HomeMode"), 0, 0);
    home->addWidget(Cb_HomeMode, 0, 1);
    home->addWidget(Named<QLabel>(GroupBox4, "Label_InputL"), 1, 0);
    home->addWidget(Cb_InputL, 1, 1);
    home->addWidget(Cb_LimiitPosL, 2, 0, 1, 2);
    home->addWidget(Named<QLabel>(GroupBox4, "Label_InputR"), 3, 0);
    home->addWidget(Cb_InputR, 3, 1);
    home->addWidget(Cb_LimiitPosR, 4, 0, 1, 2);
    // The activated signal is sent when the user picks an entry, even the same one again, but not
    // when code sets the index. Filling the list in FormCreate therefore leaves the tip alone.
    connect(Cb_HomeMode, QOverload<int>::of(&QComboBox::activated), this, &TFAxisConfig::Cb_HomeModeClick);
    right->addWidget(GroupBox4);

    // Encoder and position control.
    GroupBox3 = Named<QGroupBox>(this, "GroupBox3");
    auto* enc = new QGridLayout(GroupBox3);
    Edit_EncoderResolution = Named<QLineEdit>(GroupBox3, "Edit_EncoderResolution");
    Edit_EncoderResolution->setText(QStringLiteral("400"));
    Edit_EncOffset = Named<QLineEdit>(GroupBox3, "Edit_EncOffset");
    Edit_EncOffset->setText(QStringLiteral("0"));
    Edit_CotrolPosMode = Named<QComboBox>(GroupBox3, "Edit_CotrolPosMode");
    Edit_Kp = Named<QLineEdit>(GroupBox3, "Edit_Kp");
    Edit_Kp->setText(QStringLiteral("1"));
    Cb_StopWhenBlocked = Named<QCheckBox>(GroupBox3, "Cb_StopWhenBlocked");
    enc->addWidget(Named<QLabel>(GroupBox3, "Label_EncoderResolution"), 0, 0);
    enc->addWidget(Edit_EncoderResolution, 0, 1);
    enc->addWidget(Named<QLabel>(GroupBox3, "Label_EncOffset"), 1, 0);
    enc->addWidget(Edit_EncOffset, 1, 1);
    enc->addWidget(Named<QLabel>(GroupBox3, "Label_CotrolPosMode"), 2, 0);
    enc->addWidget(Edit_CotrolPosMode, 2, 1);
    enc->addWidget(Named<QLabel>(GroupBox3, "Label_Kp"), 3, 0);
    enc->addWidget(Edit_Kp, 3, 1);
    enc->addWidget(Cb_StopWhenBlocked, 4, 0, 1, 2);
    right->addWidget(GroupBox3);
    right->addStretch(1);

    // Five edits filter each typed character. Edit_RevCoef has no filter here and is checked as a
    // whole by EditToFloat when CalcGear runs.
    InstallCharFilter(Edit_Gear, [this](QChar c) { return Edit_GearKeyPress(c); });
    InstallCharFilter(Edit_ServoResol, [this](QChar c) { return Edit_ServoResolKeyPress(c); });
    InstallCharFilter(Edit_EncoderResolution, [this](QChar c) { return Edit_EncoderResolutionKeyPress(c); });
    InstallCharFilter(Edit_EncOffset, [this](QChar c) { return Edit_EncOffsetKeyPress(c); });
    InstallCharFilter(Edit_Kp, [this](QChar c) { return Edit_KpKeyPress(c); });

    // Tips and the buttons.
    GroupBox1 = Named<QGroupBox>(this, "GroupBox1");
    auto* tips = new QHBoxLayout(GroupBox1);
    Label_HomeModeInfo = Named<QLabel>(GroupBox1, "Label_HomeModeInfo");
    Label_HomeModeInfo->setText(QStringLiteral("..."));
    Label_HomeModeInfo->setWordWrap(true);
    Label_HomeModeInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The tip area has a fixed height because the window follows its layout: otherwise changing
    // between a short homing tip and the long calculator help would change the window's height.
    Label_HomeModeInfo->setFixedHeight(120);
    tips->addWidget(Label_HomeModeInfo, 1);
    auto* buttons = new QVBoxLayout;
    Btn_OK = Named<QPushButton>(GroupBox1, "Btn_OK");
    Btn_Anuluj = Named<QPushButton>(GroupBox1, "Btn_Anuluj");
    buttons->addWidget(Btn_OK);
    buttons->addWidget(Btn_Anuluj);
    buttons->addStretch(1);
    tips->addLayout(buttons);
    connect(Btn_OK, &QPushButton::clicked, this, &TFAxisConfig::Btn_OKClick);
    connect(Btn_Anuluj, &QPushButton::clicked, this, &TFAxisConfig::Btn_AnulujClick);
    top->addWidget(GroupBox1);
    Label_HomeModeInfo->setMinimumWidth(560);
    NoDefaultButtons(this);
}

void TFAxisConfig::FormCreate()
{
    // Clearing first lets the fill run again without doubling the entries. Only the first
    // OptionCount options are taken, and the first of them is selected; with no options the index
    // stays at -1.
    auto fill = [](QComboBox* box, const sDeviceParam& p) {
        box->clear();
        box->addItems(p.Options.mid(0, p.OptionCount));
        box->setCurrentIndex(0);
    };
    // The numbers are positions in AxisParamTemplate, so moving an entry there means changing them
    // here. Entry 7 serves both input lists.
    fill(Cb_HomeMode, AxisParamTemplate[5]);
    fill(Cb_InputL, AxisParamTemplate[7]);
    fill(Cb_InputR, AxisParamTemplate[7]);
    fill(Edit_CotrolPosMode, AxisParamTemplate[9]);
}

void TFAxisConfig::FormShow()
{
    // Without a visible window to centre on, the position is left as it is. Otherwise half the
    // dialog's size is taken from the centre: a centre at (960, 520) and a dialog of 800 by 600
    // give (560, 220). The pointer is not owned, so that window must still exist whenever the
    // dialog is shown.
    if (centreOn_ && centreOn_->isVisible())
        move(centreOn_->geometry().center() - QPoint(width() / 2, height() / 2));
}

bool TFAxisConfig::eventFilter(QObject* watched, QEvent* event)
{
    // The move is only observed and still goes on to the base filter. The help text stays in the
    // tip label until a homing mode is picked.
    if (watched == GroupBox5 && event->type() == QEvent::MouseMove)
        GroupBox5MouseMove();
    return TForm<QDialog>::eventFilter(watched, event);
}

int TFAxisConfig::CheckedUnit() const
{
    // The array order defines the unit numbers passed to UnitLabelFor and UnitOptionFor. With no
    // button checked the result is 3, the same as for RB_UnitImp, so callers always get a number
    // from 0 to 3.
    const QRadioButton* buttons[] = {RB_UnitMM_Obr, RB_UnitCM_St, RB_UnitM, RB_UnitImp};
    for (int i = 0; i < 4; ++i)
        if (buttons[i]->isChecked())
            return i;
    return 3;
}

void TFAxisConfig::RG_MotionTypeClick()
{
    if (RG_MotionType->ItemIndex() == 0) {
        RB_UnitMM_Obr->setText(QStringLiteral("mm"));
        RB_UnitCM_St->setText(QStringLiteral("cm"));
        RB_UnitM->setText(QStringLiteral("m"));
        RB_UnitM->setVisible(true);
    } else {
        RB_UnitMM_Obr->setText(siLang1.GetText(QStringLiteral("IDS_2")));
        RB_UnitCM_St->setText(siLang1.GetText(QStringLiteral("IDS_3")));
        // Hiding a radio button does not uncheck it, so CheckedUnit can still return 2 while the
        // second motion type is selected.
        RB_UnitM->setVisible(false); // checked or not, as it was
    }
    // The same checked button can stand for another unit after the change, so the label beside
    // Edit_RevCoef is worked out again.
    RB_Unit_StClick();
}

void TFAxisConfig::RB_Unit_StClick()
{
    // An empty result means there is no label for this combination, and the previous text stays.
    const QString label = UnitLabelFor(RG_MotionType->ItemIndex() == 1, CheckedUnit());
    if (!label.isEmpty())
        Label_unit->setText(label);
}

void TFAxisConfig::RB_MotorTypeClick()
{
    // Both motor buttons call this method, and reading one of them is enough because they exclude
    // each other.
    const bool stepper = RB_MotorStepper->isChecked();
    ComboBox_StepDiv->setVisible(stepper);
    ComboBox_MotorResol->setVisible(stepper);
    Label_SkokSilnika->setVisible(stepper);
    Edit_ServoResol->setVisible(!stepper);
    Label_StepDiv_ServoResol->setText(siLang1.GetText(QLatin1String(stepper ? "IDS_4" : "IDS_5")));
    // The buddy has to follow the visible field, or the label's shortcut would lead to a hidden
    // control. The cast gives both branches a common pointer type.
    Label_StepDiv_ServoResol->setBuddy(stepper ? static_cast<QWidget*>(ComboBox_StepDiv) : Edit_ServoResol);
}

// Works in the order motor, travel per revolution, gear, and stops at the first field that fails.
// PulsesPerRevolution is a member because Btn_OKClick reads it afterwards. It may already hold a
// new value when a later step fails, whereas Edit_Gear and the gear argument are written only on
// success.
bool TFAxisConfig::CalcGear(float* gear)
{
    const bool stepper = RB_MotorStepper->isChecked();
    if (stepper) {
        // Step division times full steps: with 1/16 and a 200-step motor, and function tables that
        // match the lists, this is 16 × 200 = 3200 pulses.
        PulsesPerRevolution = StepDivision(ComboBox_StepDiv->currentIndex()) * MotorSteps(ComboBox_MotorResol->currentIndex());
    } else {
        int32_t pulses = 0;
        switch (ParseServoResolution(Edit_ServoResol->text(), pulses)) {
        // An empty field is only marked, while text that is not an integer also brings up a
        // message. In both cases PulsesPerRevolution keeps its earlier value.
        case ServoResolution::Empty:
            SetWidgetColor(Edit_ServoResol, uint32_t(clError));
            return false;
        case ServoResolution::NotInteger:
            SetWidgetColor(Edit_ServoResol, uint32_t(clError));
            AppMessageBox(QString::fromUtf8(kParamErrorText), QString::fromUtf8(kParamErrorCaption),
                          MB_OK | MB_ICONWARNING, this);
            return false;
        case ServoResolution::Ok:
            ResetWidgetColor(Edit_ServoResol);
            PulsesPerRevolution = pulses;
            break;
        }
    }
    float revolution = 0;
    if (!EditToFloat(Edit_RevCoef, revolution, kRevolutionMax, kRevolutionMin))
        return false;
    // A zero count must not reach GearOf, so it is stopped here, and for a servo the resolution
    // field is marked as its source.
    if (PulsesPerRevolution == 0) {
        if (!stepper)
            SetWidgetColor(Edit_ServoResol, uint32_t(clError));
        return false;
    }
    // The example in the help text arrives here as 200 × 64 = 12800 pulses and a revolution of 5.
    const float g = GearOf(PulsesPerRevolution, revolution);
    ResetWidgetColor(Edit_Gear);
    // The result is written with the user's decimal separator and replaces whatever Edit_Gear
    // held. That includes a gear typed by hand, also on OK, because Btn_OKClick runs this method
    // first.
    Edit_Gear->setText(GearText(g, UserDecimalPoint()));
    if (gear)
        *gear = g;
    return true;
}

void TFAxisConfig::Btn_CalcGearClick() { CalcGear(); }

void TFAxisConfig::Cb_HomeModeClick()
{
    // Homing modes 0 to 4 have their tips in IDS_12 to IDS_16, so mode 2 shows IDS_14. Any other
    // index, such as the -1 of an empty list, leaves the current tip in place.
    const int i = Cb_HomeMode->currentIndex();
    if (i >= 0 && i <= 4)
        Label_HomeModeInfo->setText(siLang1.GetText(QStringLiteral("IDS_%1").arg(12 + i)));
}

// The text is a literal and does not pass through siLang1, unlike the homing tips that share the
// same label.
QString TFAxisConfig::CalculatorHelp()
{
    return QStringLiteral(
        "Kalkulator skalowania ruchu ułatwia obliczyć współczynnik (parametr GEAR)  skalujący, służący do "
        "przeskalowania impulsów (podawanych na napęd) na daną jednostkę drogi.\n\n"
        "Przykład: silnik krokowy (200imp/obr, sterowany z podziałem kroku 1/64) napędza śrubę o skoku 5mm. "
        "Oczekiwaną jednostką ruchu mają być mm. W konfiguratorze wprowadzamy:\n"
        "    1: Typ ruchu - Liniowy\n"
        "    2: Jednostki - mm\n"
        "    3: Typ i parametry napędu - s.krokowy, podział kroku 1/64, skok silnika 200\n"
        "    4: Przełożenie - 5 (1 obrót śruby = 5 mm).\n"
        "Następnie wciskamy przycisk \"Oblicz przelicznik\". Obliczony przelicznik pojawia się w oknie obok. ");
}

void TFAxisConfig::GroupBox5MouseMove() { Label_HomeModeInfo->setText(CalculatorHelp()); }

void TFAxisConfig::Btn_OKClick()
{
    // With no axis source the index becomes -1, and the range test then ends the method with the
    // dialog still open and nothing stored.
    const int axis = axis_ ? axis_->CurrentAxis() : -1;
    if (axis < 0 || axis >= kAxisCount)
        return;
    // GEAR and MOTRES always come from the fields as the dialog shows them.
    float gear = 0;
    // On failure the dialog stays open. On success both PulsesPerRevolution and gear are fresh, so
    // the range check below works on the same calculation that is stored.
    if (!CalcGear(&gear))
        return;
    switch (CheckAxisConfig(PulsesPerRevolution, gear)) {
    case AxisConfigCheck::MotResOutOfRange:
        // The pulse count comes from the step division list or from the servo edit, depending on
        // the motor, so the one in use is marked.
        SetWidgetColor(RB_MotorStepper->isChecked() ? static_cast<QWidget*>(ComboBox_StepDiv) : Edit_ServoResol,
                       uint32_t(clError));
        AppMessageBox(siLang1.GetText(QStringLiteral("IDS_20")), QString::fromUtf8(kParamErrorCaption),
                      MB_OK | MB_ICONWARNING, this);
        return;
    case AxisConfigCheck::GearOutOfRange:
        SetWidgetColor(Edit_Gear, uint32_t(clError));
        AppMessageBox(siLang1.GetText(QStringLiteral("IDS_21")), QString::fromUtf8(kParamErrorCaption),
                      MB_OK | MB_ICONWARNING, this);
        return;
    case AxisConfigCheck::Ok:
        break;
    }
    // CalcGear resets only Edit_ServoResol and Edit_Gear. A mark left on the step division list by
    // an earlier range error has to be cleared here.
    ResetWidgetColor(ComboBox_StepDiv);

    AxisConfigValues v;
    v.unit = UnitOptionFor(RG_MotionType->ItemIndex() == 1, CheckedUnit());
    // The stored gear is the text CalcGear has just written, while the range check used the float
    // behind it.
    v.gear = Edit_Gear->text();
    v.motres = QString::number(PulsesPerRevolution);
    v.encres = Edit_EncoderResolution->text();
    v.encoffs = Edit_EncOffset->text();
    // The lists are stored by their option text and not by index, so that text has to remain one
    // the parameter accepts.
    v.home = Cb_HomeMode->currentText();
    v.limitKL = Cb_LimiitPosL->isChecked();
    v.limitKR = Cb_LimiitPosR->isChecked();
    v.homeKL = Cb_InputL->currentText();
    v.homeKR = Cb_InputR->currentText();
    v.posctr = Edit_CotrolPosMode->currentText();
    v.stopWhenBlocked = Cb_StopWhenBlocked->isChecked();
    v.kp = Edit_Kp->text();
    // Values are stored before the dialog closes, and this is the only place where they leave it.
    core_->StoreAxisConfig(axis, v);
    accept();
}

// Cancelling stores nothing, but it does not put the controls or PulsesPerRevolution back to their
// earlier values either.
void TFAxisConfig::Btn_AnulujClick() { reject(); }

// Either decimal separator may be typed: the texts are converted with both.
QChar TFAxisConfig::Edit_GearKeyPress(QChar key) { return ParamKeyFilter(key); }
// The same filter serves whole-number and decimal fields, so whether the servo resolution is an
// integer is settled only in CalcGear.
QChar TFAxisConfig::Edit_ServoResolKeyPress(QChar key) { return ParamKeyFilter(key); }
QChar TFAxisConfig::Edit_EncoderResolutionKeyPress(QChar key) { return ParamKeyFilter(key); }
QChar TFAxisConfig::Edit_EncOffsetKeyPress(QChar key) { return ParamKeyFilter(key); }
QChar TFAxisConfig::Edit_KpKeyPress(QChar key) { return ParamKeyFilter(key); }

#pragma once
#include "platform/formbase.h"
#include "studio/windows/windowlinks.h"

#include <QDialog>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TRadioGroup;

// The drive configurator: fills in the twelve parameters of the drive chosen on the
// configuration page from questions about the motion, the motor and the gear, homing,
// limits and the encoder. Its controls keep their state from one opening to the next.
class StudioCore;

class TFAxisConfig : public TForm<QDialog> {
    Q_OBJECT
public:
    // The studio core this window is a view of.
    void AttachCore(StudioCore* core) { core_ = core; }
    explicit TFAxisConfig(QWidget* parent = nullptr);

    void FormCreate() override;
    void FormShow() override;
    void RG_MotionTypeClick();
    void RB_Unit_StClick();
    void RB_MotorTypeClick();
    void Btn_CalcGearClick();
    void Cb_HomeModeClick();
    void GroupBox5MouseMove();
    void Btn_OKClick();
    void Btn_AnulujClick();
    // Key filters of the five numeric edits: the character to keep, or QChar(0).
    QChar Edit_GearKeyPress(QChar key);
    QChar Edit_ServoResolKeyPress(QChar key);
    QChar Edit_EncoderResolutionKeyPress(QChar key);
    QChar Edit_EncOffsetKeyPress(QChar key);
    QChar Edit_KpKeyPress(QChar key);

    // The calculator: false when it could not run, with the field at fault marked (an empty
    // or non-integer servo resolution, a zero pulse count, a gear text that is no number).
    bool CalcGear(float* gear = nullptr);
    // The unit button checked: 0 RB_UnitMM_Obr, 1 RB_UnitCM_St, 2 RB_UnitM, 3 RB_UnitImp.
    int CheckedUnit() const;
    // The help text of the calculator group.
    static QString CalculatorHelp();
    // The window the dialog opens centred on, and the page that says which drive OK fills in.
    void SetMainWindow(const QWidget* centreOn, const IAxisChoice* axis)
    {
        centreOn_ = centreOn;
        axis_ = axis;
    }

    int32_t PulsesPerRevolution = 0;

    QGroupBox* GroupBox5;
    TRadioGroup* RG_MotionType;
    QGroupBox* GroupBox7;
    QRadioButton* RB_UnitMM_Obr;
    QRadioButton* RB_UnitCM_St;
    QRadioButton* RB_UnitM;
    QRadioButton* RB_UnitImp;
    QGroupBox* GroupBox_StepperParam;
    QRadioButton* RB_MotorStepper;
    QRadioButton* RB_MotorServo;
    QLabel* Label_StepDiv_ServoResol;
    QComboBox* ComboBox_StepDiv;
    QLabel* Label_SkokSilnika;
    QComboBox* ComboBox_MotorResol;
    QLineEdit* Edit_ServoResol;
    QGroupBox* GroupBox6;
    QLabel* Label19;
    QLineEdit* Edit_RevCoef;
    QLabel* Label_unit;
    QPushButton* Btn_CalcGear;
    QLabel* Label13;
    QLineEdit* Edit_Gear;

    QGroupBox* GroupBox4;
    QComboBox* Cb_HomeMode;
    QComboBox* Cb_InputL;
    QCheckBox* Cb_LimiitPosL;
    QComboBox* Cb_InputR;
    QCheckBox* Cb_LimiitPosR;

    QGroupBox* GroupBox3;
    QLineEdit* Edit_EncoderResolution;
    QLineEdit* Edit_EncOffset;
    QComboBox* Edit_CotrolPosMode;
    QLineEdit* Edit_Kp;
    QCheckBox* Cb_StopWhenBlocked;

    QGroupBox* GroupBox1;
    QLabel* Label_HomeModeInfo;
    QPushButton* Btn_OK;
    QPushButton* Btn_Anuluj;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    StudioCore* core_ = nullptr;
    const QWidget* centreOn_ = nullptr;
    const IAxisChoice* axis_ = nullptr;
};

extern TFAxisConfig* FAxisConfig;

// The drive status display of the main window: states, speeds, positions and encoders of
// the four drives on the manual page, the program state panel on the program page.
#include "common/userlocale.h"
#include "platform/colors.h"
#include "controller/device/devstatus.h"
#include "controller/device/drivestatus.h"
#include "controller/device/manualcommands.h"
#include "controller/device/params.h"
#include "controller/core/studiocore.h"
#include "studio/windows/tfmain.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <cstring>
#include <exception>

namespace {
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kLightGrey = 0xD3D3D3;

// A line edit given its own text again still resets its cursor and asks for a repaint.
void SetTextIfChanged(QLineEdit* field, const QString& text)
{
    if (field->text() != text)
        field->setText(text);
}

// The text of a read-out as formatted at an earlier tick: the same value in the same format
// gives the same text, so a value that did not change is not formatted again.
class FormattedValue {
public:
    const QString& Of(float value, int decimals, QChar sep, QString (*format)(float, int, QChar))
    {
        if (!valid_ || format != format_ || decimals != decimals_ || sep != sep_
            || std::memcmp(&value, &value_, sizeof value) != 0) {
            text_ = format(value, decimals, sep);
            value_ = value;
            decimals_ = decimals;
            sep_ = sep;
            format_ = format;
            valid_ = true;
        }
        return text_;
    }

private:
    bool valid_ = false;
    float value_ = 0;
    int decimals_ = 0;
    QChar sep_;
    QString (*format_)(float, int, QChar) = nullptr;
    QString text_;
};

// Speeds, positions and encoders of the four drives.
FormattedValue g_readOuts[3][4];
} // namespace

void TFMain::BuildProgramStatusPanel()
{
    auto* row = new QHBoxLayout;
    Label11 = new QLabel(Page_Program);
    Label11->setObjectName(QStringLiteral("Label11"));
    Disp_ProgramStatus = new QLabel(Page_Program);
    Disp_ProgramStatus->setObjectName(QStringLiteral("Disp_ProgramStatus"));
    Disp_ProgramStatus->setAlignment(Qt::AlignCenter);
    Disp_ProgramStatus->setFrameShape(QFrame::Panel);
    Disp_ProgramStatus->setFrameShadow(QFrame::Sunken);
    Disp_ProgramStatus->setMinimumSize(220, 28);
    QFont f = Disp_ProgramStatus->font();
    f.setBold(true);
    Disp_ProgramStatus->setFont(f);
    SetWidgetColor(Disp_ProgramStatus, QPalette().color(QPalette::Highlight));
    row->addWidget(Label11);
    row->addWidget(Disp_ProgramStatus);
    row->addStretch(1);
    if (auto* box = qobject_cast<QBoxLayout*>(Page_Program->layout()))
        box->insertLayout(0, row);
    else
        delete row; // a page without a box layout shows the panel where its parent puts it
}

void TFMain::ShowAxisStatus(QLineEdit* field, uint8_t code)
{
    const DriveStatusLook look = LookOfDriveStatus(code);
    if (look.kind == DriveStatusLook::Unchanged)
        return;
    SetTextIfChanged(field, look.textIsKey ? siLang1.GetText(QLatin1String(look.text)) : QLatin1String(look.text));
    QLineEdit* const fields[] = {Disp_M1status, Disp_M2status, Disp_M3status, Disp_M4status};
    int axis = -1;
    for (int i = 0; i < 4; ++i)
        if (fields[i] == field)
            axis = i;
    if (look.kind == DriveStatusLook::Steady) {
        if (axis >= 0)
            StatusBlink[axis].Reset();
        SetWidgetColor(field, look.color);
        return;
    }
    // Each drive blinks on its own; a field of no drive toggles with every call.
    const bool red = axis >= 0 ? StatusBlink[axis].Step() : WidgetColor(field) != ColorFromBGR(kRed);
    if (red)
        SetWidgetColor(field, kRed);
    else
        SetWidgetColor(field, QPalette().color(QPalette::Base));
}

void TFMain::DisplayDataTimer()
{
    if (!core_->Connected()) {
        Disp_ProgramStatus->setText(QStringLiteral("----"));
        SetWidgetColor(Disp_ProgramStatus, kLightGrey);
        return;
    }
    QWidget* page = PageControl1->currentWidget();
    if (page == Page_Control) {
        const QChar sep = UserDecimalPoint();
        QLineEdit* const status[] = {Disp_M1status, Disp_M2status, Disp_M3status, Disp_M4status};
        QLineEdit* const speed[] = {Disp_M1speed, Disp_M2speed, Disp_M3speed, Disp_M4speed};
        QLineEdit* const pos[] = {Disp_M1pos, Disp_M2pos, Disp_M3pos, Disp_M4pos};
        QLineEdit* const xenc[] = {Edit_Xenc1, Edit_Xenc2, Edit_Xenc3, Edit_Xenc4};
        // A failure while writing the fields ends this refresh of them; the lock still runs.
        try {
            for (int axis = 0; axis < 4; ++axis) {
                ShowAxisStatus(status[axis], core_->Records().AxisStatus.Status(axis));
                const sAxisStatus& axes = core_->Records().AxisStatus;
                SetTextIfChanged(speed[axis], g_readOuts[0][axis].Of(axes.Speed(axis), decimalPoint_, sep, SpeedText));
                SetTextIfChanged(pos[axis],
                                 g_readOuts[1][axis].Of(axes.Position(axis), decimalPoint_, sep, PositionText));
            }
            for (int i = 0; i < 4; ++i)
                SetTextIfChanged(xenc[i], g_readOuts[2][i].Of(core_->Records().DevStatus.EncoderPosition(i),
                                                              decimalPoint_, sep, EncoderPositionText));
        } catch (const std::exception&) {
        }
        ManualControlLock(ManualControlLocked(core_->Records().DevStatus.ProgramState()));
    } else if (page == Page_Program) {
        const ProgramStateLook look = LookOfProgramState(core_->Records().DevStatus.ProgramState());
        if (look.known) {
            Disp_ProgramStatus->setText(siLang1.GetText(QLatin1String(look.key)));
            SetWidgetColor(Disp_ProgramStatus, look.color);
        }
    }
}

void TFMain::UpdateUnitLabels()
{
    QLabel* const speed[] = {Label_M1_JednostkiPredkosc, Label_M2_JednostkiPredkosc, Label_M3_JednostkiPredkosc,
                             Label_M4_JednostkiPredkosc};
    QLabel* const pos[] = {Label_M1_JednostkiPozycja, Label_M2_JednostkiPozycja, Label_M3_JednostkiPozycja,
                           Label_M4_JednostkiPozycja};
    QLabel* const enc[] = {Label_M1_JednostkiEnkoder, Label_M2_JednostkiEnkoder, Label_M3_JednostkiEnkoder,
                           Label_M4_JednostkiEnkoder};
    const QString speedPrefix = siLang1.GetText(QStringLiteral("IDS_152"));
    const QString posPrefix = siLang1.GetText(QStringLiteral("IDS_156"));
    const QString encPrefix = siLang1.GetText(QStringLiteral("IDS_164"));
    for (int axis = 0; axis < 4; ++axis) {
        // The drive's UNIT parameter is the first of its table.
        const QString unit = core_->Records().AxisParams[axis][0].Value;
        speed[axis]->setText(SpeedCaption(speedPrefix, unit));
        pos[axis]->setText(UnitCaption(posPrefix, unit));
        enc[axis]->setText(UnitCaption(encPrefix, unit));
    }
}

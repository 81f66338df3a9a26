// The main window's manual control page: drive speeds, the ramp, the jog window's button.
#include "platform/colors.h"
#include "studio/windows/tfmain.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
template <class T>
T* Named(QWidget* parent, const QString& name)
{
    auto* w = new T(parent);
    w->setObjectName(name);
    return w;
}
} // namespace

// The controls of the device model that the dispatcher and the parameter conversions work
// on: the ramp's target speed and the drives' speed displays on the manual page, the
// parameter grid on the configuration page.
void TFMain::BuildPageManual()
{
    auto* manual = new QVBoxLayout(Page_Control);
    auto* drives = new QHBoxLayout;
    QLineEdit** speed[] = {&Disp_M1speed, &Disp_M2speed, &Disp_M3speed, &Disp_M4speed};
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(i + 1);
        auto* box = Named<QGroupBox>(Page_Control, QStringLiteral("GroupBox%1").arg(9 + i));
        auto* v = new QVBoxLayout(box);
        v->addWidget(Named<QLabel>(box, QStringLiteral("Label_M%1_JednostkiPredkosc").arg(n)));
        QLineEdit* e = Named<QLineEdit>(box, QStringLiteral("Disp_M%1speed").arg(n));
        e->setReadOnly(true);
        e->setText(QStringLiteral("0"));
        QFont f = e->font();
        f.setBold(true);
        e->setFont(f);
        v->addWidget(e);
        *speed[i] = e;
        drives->addWidget(box);
    }
    manual->addLayout(drives);

    auto* ramp = Named<QGroupBox>(Page_Control, QStringLiteral("GroupBox17"));
    auto* g = new QGridLayout(ramp);
    g->addWidget(Named<QLabel>(ramp, QStringLiteral("Label16")), 0, 0);
    Edit_currVdest = Named<QLineEdit>(ramp, QStringLiteral("Edit_currVdest"));
    Edit_currVdest->setText(QStringLiteral("2"));
    Edit_currVdest->setMaximumWidth(90);
    g->addWidget(Edit_currVdest, 0, 1);
    g->setColumnStretch(2, 1);
    manual->addWidget(ramp);

    Btn_JogCtrl = Named<QPushButton>(Page_Control, QStringLiteral("Btn_JogCtrl"));
    connect(Btn_JogCtrl, &QPushButton::clicked, this, &TFMain::Btn_JogCtrlClick);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(Btn_JogCtrl);
    manual->addLayout(row);
    manual->addStretch(1);
}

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

void TFMain::MarkLimitedAxes(uint8_t mask)
{
    QLineEdit* speed[] = {Disp_M1speed, Disp_M2speed, Disp_M3speed, Disp_M4speed};
    for (int axis = 0; axis < 4; ++axis)
        SetWidgetColor(speed[axis], mask & (1 << axis) ? uint32_t(clError) : 0xFFFFFFu);
}

/*
 * Creates the drives' speed displays, the ramp field and the parameter grid, and stores their
 * pointers in the window's members. Two helpers then turn a drive mask, bit 0 for drive 1 up to
 * bit 3 for drive 4, into text or into the colour of those displays. The build has to come first,
 * because the colouring goes through the stored pointers.
 */
#include "platform/colors.h"
#include "platform/stringgrid.h"
#include "studio/windows/tfmain.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>

namespace {
// The parent owns the widget and deletes it, so callers keep only a plain pointer.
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
void TFMain::BuildDeviceControls()
{
    // Both pages must already have their layouts, and this one must be a box layout, or the cast
    // gives null.
    auto* manual = qobject_cast<QBoxLayout*>(Page_Control->layout());
    auto* drives = new QHBoxLayout;
    // Addresses of the members, so that the loop can fill them in by index.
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
    manual->insertLayout(0, drives);

    auto* ramp = Named<QGroupBox>(Page_Control, QStringLiteral("GroupBox17"));
    auto* g = new QGridLayout(ramp);
    g->addWidget(Named<QLabel>(ramp, QStringLiteral("Label16")), 0, 0);
    Edit_currVdest = Named<QLineEdit>(ramp, QStringLiteral("Edit_currVdest"));
    Edit_currVdest->setText(QStringLiteral("2"));
    Edit_currVdest->setMaximumWidth(90);
    g->addWidget(Edit_currVdest, 0, 1);
    g->setColumnStretch(2, 1);
    // Index 1 puts the ramp right below the drives' row, above whatever the page already held.
    manual->insertWidget(1, ramp);

    ParamGrid = Named<TStringGrid>(Page_Config, QStringLiteral("ParamGrid"));
    ParamGrid->SetColCount(4);
    ParamGrid->SetFixedCols(3);
    ParamGrid->SetRowCount(2);
    ParamGrid->setShowGrid(false);
    ParamGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ParamGrid->horizontalHeader()->setStretchLastSection(true);
    Page_Config->layout()->addWidget(ParamGrid);
}

// Mask 5 gives "1 3"; bits above the fourth are ignored.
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

// Drives outside the mask get the other colour, so each call replaces the marking before it and
// mask 0 clears it.
void TFMain::MarkLimitedAxes(uint8_t mask)
{
    QLineEdit* speed[] = {Disp_M1speed, Disp_M2speed, Disp_M3speed, Disp_M4speed};
    for (int axis = 0; axis < 4; ++axis)
        SetWidgetColor(speed[axis], mask & (1 << axis) ? uint32_t(clError) : 0xFFFFFFu);
}

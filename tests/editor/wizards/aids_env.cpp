/*
 * Gives the wizard tests their fixtures: one set of wizard forms, the sources those forms list
 * from, and a driver that plays the user. AidsEnv builds the forms before the first test and
 * points each one at the single WizardSources() object, so a test changes what the wizards list by
 * filling that object, for instance through ScopedVariables. ModalDriver then takes the place of
 * the modal loop and hands each dialog to the test's action, which can use ClickOk or PressEsc.
 * Forms, sources and modal hook are shared by the whole test program, so whatever a test sets
 * there has to be undone when it ends.
 */
#include "tests/editor/wizards/aids_env.h"

#include "common/win1250.h"
#include "editor/wizards/modal.h"
#include "editor/windows/tfgetval.h"
#include "editor/wizards/tthelp_brake.h"
#include "editor/wizards/tthelp_circ.h"
#include "editor/wizards/tthelp_delay.h"
#include "editor/wizards/tthelp_en.h"
#include "editor/wizards/tthelp_home.h"
#include "editor/wizards/tthelp_ifin.h"
#include "editor/wizards/tthelp_ifvar.h"
#include "editor/wizards/tthelp_jump.h"
#include "editor/wizards/tthelp_label.h"
#include "editor/wizards/tthelp_movelin.h"
#include "editor/wizards/tthelp_moveptp.h"
#include "editor/wizards/tthelp_ramp.h"
#include "editor/wizards/tthelp_selectregister.h"
#include "editor/wizards/tthelp_setout.h"
#include "editor/wizards/tthelp_setpos.h"
#include "editor/wizards/tthelp_setreg.h"
#include "editor/wizards/tthelp_setvel.h"
#include "editor/wizards/tthelp_stop.h"
#include "editor/wizards/tthelp_waitpos.h"
#include "editor/wizards/tthelp_zeropos.h"
#include "language/compiler.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

CPositionGrid::CPositionGrid(const QStringList& names)
{
    // Sizes the grid first, because the cell writes below index without a check. Two names give
    // three rows.
    SetRowCount(1 + int(names.size()));
    const char* header[kColumns] = {"Nr", "Nazwa", "M1/X", "M2/Y", "M3/Vel/R", "M4/A"};
    for (int c = 0; c < kColumns; ++c)
        Cells[0][size_t(c)] = header[c];
    // Numbers run one behind the rows: the second name lands in row 2 with Nr "1", and its columns
    // from M1/X on hold "10".
    for (int r = 1; r <= int(names.size()); ++r) {
        Cells[size_t(r)][0] = std::to_string(r - 1);
        Cells[size_t(r)][1] = QStringToWin1250(names[r - 1]);
        for (int c = 2; c < kColumns; ++c)
            Cells[size_t(r)][size_t(c)] = "10";
    }
}

ModalDriver::ModalDriver(Action action)
    : action_(std::move(action))
{
    // The hook captures this, so the driver must stay in place until its destructor has removed
    // the hook.
    SetModalHook([this](QDialog& d) {
        ++Shown;
        // The forms are reused between tests, so a result left by an earlier showing must not
        // count for this one.
        d.setResult(QDialog::Rejected);
        d.show();
        QApplication::processEvents();
        if (action_)
            action_(d);
        if (d.isVisible())
            d.close(); // the close box
        return d.result();
    });
}

// Installs an empty hook rather than the one before it, so two drivers must not overlap.
ModalDriver::~ModalDriver() { SetModalHook({}); }

void ClickOk(QDialog& d)
{
    auto* ok = d.findChild<QPushButton*>(QStringLiteral("Btn_OK"));
    if (!ok)
        ok = d.findChild<QPushButton*>(QStringLiteral("BitBtn1"));
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_TRUE(ok);
    QTest::mouseClick(ok, Qt::LeftButton);
}

void PressEsc(QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }

CWizardSources& WizardSources()
{
    static CWizardSources sources;
    return sources;
}

ScopedVariables::ScopedVariables(const QStringList& names)
{
    TCompilerTables& t = WizardSources().Tables;
    // Only the count and the names are set; other fields of an entry keep their earlier contents.
    t.VariableCount = 0;
    for (const QString& n : names)
        t.VariableTable[size_t(t.VariableCount++)].Name = QStringToWin1250(n);
}

ScopedVariables::~ScopedVariables() { WizardSources().Tables.VariableCount = 0; }

namespace {
template <class T>
void Make(T*& instance, const char* name)
{
    instance = new T();
    instance->Create(QLatin1String(name));
}

class AidsEnv : public ::testing::Environment {
public:
    void SetUp() override
    {
        Make(FGetVal, "FGetVal");
        Make(THelp_BRAKE, "THelp_BRAKE");
        Make(THelp_CIRC, "THelp_CIRC");
        Make(THelp_Delay, "THelp_Delay");
        Make(THelp_EN, "THelp_EN");
        Make(THelp_HOME, "THelp_HOME");
        Make(THelp_IFIN, "THelp_IFIN");
        Make(THelp_IFVar, "THelp_IFVar");
        Make(THelp_Jump, "THelp_Jump");
        Make(THelp_Label, "THelp_Label");
        Make(THelp_MOVELIN, "THelp_MOVELIN");
        Make(THelp_MOVEPTP, "THelp_MOVEPTP");
        Make(THelp_RAMP, "THelp_RAMP");
        Make(THelp_SETReg, "THelp_SETReg");
        Make(THelp_SetOUT, "THelp_SetOUT");
        Make(THelp_SETPOS, "THelp_SETPOS");
        Make(THelp_SETVEL, "THelp_SETVEL");
        Make(THelp_STOP, "THelp_STOP");
        Make(THelp_WAITPOS, "THelp_WAITPOS");
        Make(THelp_ZEROPOS, "THelp_ZEROPOS");
        Make(THelp_SelectRegister, "THelp_SelectRegister");
        // As the start-up hands each wizard the editor.
        for (QWidget* w : Wizards())
            static_cast<TWizardForm*>(w)->SetSources(&WizardSources());
    }
    void TearDown() override
    {
        for (QWidget* w : Wizards())
            delete w;
        delete FGetVal;
        FGetVal = nullptr;
    }
    static QList<QWidget*> Wizards();
};
const auto* g_env = ::testing::AddGlobalTestEnvironment(new AidsEnv);
} // namespace

// AidsEnv uses this list both to hand out the sources and to delete the forms, so a new wizard
// belongs here as well as in SetUp. Every entry must be a TWizardForm, since SetUp casts without
// checking.
QList<QWidget*> AllWizards()
{
    return {THelp_BRAKE,  THelp_CIRC,   THelp_Delay,   THelp_EN,      THelp_HOME,    THelp_IFIN,          THelp_IFVar,
            THelp_Jump,   THelp_Label,  THelp_MOVELIN, THelp_MOVEPTP, THelp_RAMP,    THelp_SETReg,        THelp_SetOUT,
            THelp_SETPOS, THelp_SETVEL, THelp_STOP,    THelp_WAITPOS, THelp_ZEROPOS, THelp_SelectRegister};
}

QList<QWidget*> AidsEnv::Wizards() { return AllWizards(); }

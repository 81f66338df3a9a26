// What a screen reader announces for the controls of every studio window, in both languages.
#include "editor/windows/tfkdxprog.h"
#include "editor/wizards/wizardform.h"
#include "studio/windows/startup.h"
#include "tests/support/accessnames.h"
#include "tests/support/controls.h"
#include "tests/support/studio_env.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
::testing::Environment* const studioWindows = ::testing::AddGlobalTestEnvironment(new StudioWindowsEnv);

// Every window with all of its controls: the wizards and the editor's text view are made on
// first need.
QList<QWidget*> BuiltWindows()
{
    const QList<QWidget*> windows = StudioWindows();
    for (QWidget* w : windows)
        if (auto* wizard = qobject_cast<TWizardForm*>(w))
            wizard->EnsureBuilt();
    FKdxProg->View();
    return windows;
}

void SetLanguage(const QList<QWidget*>& windows, int language)
{
    for (QWidget* w : windows)
        SetWindowLanguage(w, language);
}
} // namespace

TEST(ControlNames, EveryControlTabReachesHasANameOfItsOwn)
{
    const QList<QWidget*> windows = BuiltWindows();
    ASSERT_EQ(windows.size(), 35);
    for (int language : {2, 1}) {
        SetLanguage(windows, language);
        for (QWidget* window : windows) {
            const QStringList faults = UnnamedOrSharedControls(window);
            EXPECT_TRUE(faults.isEmpty()) << window->objectName().toStdString() << " in language " << language
                                          << ":\n  " << faults.join(QStringLiteral("\n  ")).toStdString();
        }
    }
}

// Controls without a caption of their own: named by the label beside them, their hint, or a
// name of their own, with the drive where four are alike.
TEST(ControlNames, ControlsAreNamedAfterTheirLabelsAndHints)
{
    const QList<QWidget*> windows = BuiltWindows();
    const struct {
        const char* window;
        const char* control;
        const char* polish;
        const char* english;
    } cases[] = {
        {"FKdxProg", "Btn_PanelCommandsHide", "Zwiń / rozwiń panel podpowiedzi", "Fold / unfold the hints panel"},
        {"FKdxProg", "LMDEditView1", "Tekst programu", "Program text"},
        {"FKdxProg", "RichEdit_Console", "Konsola", "Console"},
        {"FKdxProg", "Memo_CmdInfo", "Panel podpowiedzi", "Hints panel"},
        {"FKdxProg", "Edit_ProgCnt", "Aktualna linia:", "Actual line:"},
        {"THelp_Delay", "Edit_strArg1", "(Wprowadź czas zwłoki lub nazwę rejestru)",
         "(Value of delay or register name)"},
        {"THelp_SETVEL", "Edit_strArg1", "Wartość:", "Value:"},
        {"THelp_SETPOS", "Edit_strArg1", "Wartość:", "Value:"},
        {"THelp_HOME", "Edit_strArg1", "Prędkość bazowania:", "Homing speed"},
        {"THelp_RAMP", "Edit_strVAcc", "Rozpędzanie/hamowanie", "Accelerating/decelerating"},
        {"THelp_RAMP", "Edit_strXAcc", "Rozpędzanie", "Accelerating"},
        {"THelp_RAMP", "Edit_strXDec", "Hamowanie", "Decelerating"},
        {"THelp_RAMP", "Edit_strXVMax", "Prędość maks.", "Velocity max."},
        {"THelp_Label", "Edit_strArg1", "Nazwa etykiety", "Label name"},
        {"FMain", "Btn_Prog_Start", "Uruchom program", "Run program"},
        {"FMain", "Btn_Prog_Pause", "Wstrzymaj program", "Pause program"},
        {"FMain", "Btn_Prog_Stop", "Zakończ program", "Stop program"},
        {"FMain", "Disp_M1status", "Stan napędu M1", "M1 driver status"},
        {"FMain", "Disp_M4status", "Stan napędu M4", "M4 driver status"},
        {"FMain", "Cb_SetToM1", "Napęd M1", "M1 driver"},
        {"FMain", "Cb_SetToM4", "Napęd M4", "M4 driver"},
        {"FJog", "ScrollBar_M1", "M1", "M1"},
        {"FJog", "ScrollBar_M2", "M2", "M2"},
        {"FJog", "ScrollBar_M3", "M3", "M3"},
        {"FJog", "ScrollBar_M4", "M4", "M4"},
    };
    for (int language : {2, 1}) {
        SetLanguage(windows, language);
        for (const auto& c : cases) {
            QWidget* control = Control<QWidget>(StudioWindow(c.window), c.control);
            EXPECT_EQ(AccessibleName(control).toStdString(), language == 1 ? c.polish : c.english)
                << c.window << "." << c.control;
        }
    }
}

// The simulation toggles all show "X": each is named after the input or output whose lamp it
// stands over.
TEST(ControlNames, EachSimulationToggleIsNamedAfterItsInputOrOutput)
{
    QWidget* preview = StudioWindow("FPreview");
    for (int language : {2, 1}) {
        SetWindowLanguage(preview, language);
        for (int k = 0; k < 20; ++k)
            EXPECT_EQ(AccessibleName(NumberedControl<QWidget>(preview, "Btn_IN", k)).toStdString(),
                      "IN" + std::to_string(k + 1));
        // OUT1 is status bit 7.
        for (int bit = 0; bit < 8; ++bit)
            EXPECT_EQ(AccessibleName(NumberedControl<QWidget>(preview, "Btn_OUT", bit)).toStdString(),
                      "OUT" + std::to_string(8 - bit));
    }
}

// The text fields of the find and replace dialogs, opened from the editor's menu, are named
// after their labels.
TEST(ControlNames, FindAndReplaceFieldsAreNamedAfterTheirLabels)
{
    const QList<QWidget*> windows = BuiltWindows();
    FKdxProg->show();
    const struct {
        const char* item;
        int language;
        QStringList names;
    } cases[] = {
        {"Szukaj1", 2, {"Text to find:"}},
        {"Zamie1", 2, {"Text to find:", "Replace with:"}},
        {"Szukaj1", 1, {"Szukany tekst:"}},
        {"Zamie1", 1, {"Szukany tekst:", "Zamień na:"}},
    };
    for (const auto& c : cases) {
        SetLanguage(windows, c.language);
        QStringList names;
        QTimer look;
        look.setInterval(5);
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            look.stop();
            for (QLineEdit* field : dialog->findChildren<QLineEdit*>())
                names << AccessibleName(field);
            dialog->reject();
        });
        look.start();
        UserTrigger(Control<QAction>(FKdxProg, c.item));
        look.stop();
        EXPECT_EQ(names.join(QStringLiteral(" | ")).toStdString(), c.names.join(QStringLiteral(" | ")).toStdString())
            << c.item << " in language " << c.language;
    }
    FKdxProg->hide();
}

// A label that serves whichever field is shown names the one shown.
TEST(ControlNames, TheSharedLabelNamesTheFieldShown)
{
    QWidget* config = StudioWindow("FAxisConfig");
    SetWindowLanguage(config, 2);
    Control<QAbstractButton>(config, "RB_MotorServo")->click();
    EXPECT_EQ(AccessibleName(Control<QWidget>(config, "Edit_ServoResol")).toStdString(), "Pulses/rev.");
    Control<QAbstractButton>(config, "RB_MotorStepper")->click();
    EXPECT_EQ(AnnouncedName(Control<QWidget>(config, "ComboBox_StepDiv")).toStdString(), "Step divider:");
}

// Enter belongs to the control that has the focus: in a field of a studio window it presses
// no button (it ran the gear calculation, cleared the X/Y plot and started a port search).
// The settings and About boxes keep OK as their default button, as dialogs of that kind do.
TEST(EnterKey, EnterInAFieldPressesNoButtonOfItsWindow)
{
    const QStringList okBoxes = {QStringLiteral("FSettings"), QStringLiteral("FInfo")};
    for (QWidget* window : BuiltWindows()) {
        if (!qobject_cast<QDialog*>(window) || okBoxes.contains(window->objectName()))
            continue;
        const bool wasShown = window->isVisible();
        window->show();
        // The port search is there only for a COM port.
        auto* serial = window->findChild<QAbstractButton*>(QStringLiteral("comSerial"));
        auto* usb = window->findChild<QAbstractButton*>(QStringLiteral("comUSBHID"));
        const bool wasUsb = usb && usb->isChecked();
        if (serial)
            UserClick(serial);
        QStringList pressed;
        QList<QMetaObject::Connection> watches;
        for (QPushButton* b : window->findChildren<QPushButton*>())
            watches << QObject::connect(b, &QPushButton::clicked, [&pressed, b] { pressed << b->objectName(); });
        for (QWidget* field : window->findChildren<QWidget*>()) {
            if (!(qobject_cast<QLineEdit*>(field) || qobject_cast<QComboBox*>(field)
                  || qobject_cast<QAbstractSpinBox*>(field))
                || !field->isVisibleTo(window) || !field->isEnabled() || !(field->focusPolicy() & Qt::TabFocus))
                continue;
            field->setFocus();
            QTest::keyClick(field, Qt::Key_Return);
            EXPECT_TRUE(pressed.isEmpty())
                << window->objectName().toStdString() << "." << field->objectName().toStdString() << " pressed "
                << pressed.join(QStringLiteral(", ")).toStdString();
            pressed.clear();
        }
        for (const QMetaObject::Connection& c : watches)
            QObject::disconnect(c);
        if (wasUsb)
            UserClick(usb);
        if (!wasShown)
            window->hide();
    }
}

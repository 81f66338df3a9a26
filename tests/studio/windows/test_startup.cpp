/*
 * Checks what the studio's windows show right after the program starts, then how their settings
 * travel through config.ini. The tests share one set of windows, one core and one config folder
 * through the registered environment, so whatever a test changes stays for the next unless it puts
 * it back. The start-up tests read that common state directly and count on it being fresh. The
 * Config tests first put the file into a known state, run the creation handlers again and compare
 * the controls. The last test needs none of the windows and sends a throwing event through the
 * application's loop.
 */
#include "tests/support/studiocore_access.h"
#include "platform/application.h"
#include "platform/colors.h"
#include "controller/device/devinfo.h"
#include "editor/wizards/wizardform.h"
#include "platform/lazypicture.h"
#include "studio/windows/tfdevsignals.h"
#include "studio/windows/tfinfo.h"
#include "studio/windows/tfvisualisation.h"
#include "studio/windows/tformcom.h"
#include "studio/windows/startup.h"
#include "studio/windows/tfmain.h"
#include "tests/support/studio_env.h"
#include "tests/support/testutil.h"
#include "tests/support/controls.h"

#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// The variable exists only to make this call run during static initialisation, before the tests
// are started. GoogleTest owns the environment from then on, so nothing here deletes it.
const auto* g_env = ::testing::AddGlobalTestEnvironment(new StudioWindowsEnv);

QString ConfigPath() { return StudioWindowsEnv::Folder() + QStringLiteral("/config.ini"); }

// WriteOnly empties an existing file, so the bytes given are the whole content. The file is closed
// when f goes out of scope, which puts the bytes on disk before a following Restart() reads them.
// ASSERT_TRUE needs a void function and leaves only this one, not the calling test.
void WriteConfig(const QByteArray& bytes)
{
    QFile f(ConfigPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Runs the creation handlers of the two windows that read config.ini, as a new start would.
void Restart()
{
    // No new window is made: the handlers run on the existing objects. A control that a handler
    // does not set keeps its old value, so tests that expect a value back change the control
    // before calling this.
    FMain->FormCreate();
    FormCom->ReadSettings();
}
} // namespace

TEST(StartUp, WindowsInOrderOnceEachOnlyMainVisible)
{
    // Compared as a whole list, so a missing, doubled or swapped window fails. It holds 35 names,
    // 20 of them starting with THelp_.
    const QStringList expected = {"FMain",         "FPreview",
                                  "FInfo",         "FSettings",
                                  "FAxisConfig",   "FKdxProg",
                                  "FPosPanel",     "FormUpload",
                                  "FormSym",       "FJog",
                                  "FKdxHelp",      "FVisualisation",
                                  "FGetVal",       "FormCom",
                                  "THelp_BRAKE",   "THelp_CIRC",
                                  "THelp_Delay",   "THelp_EN",
                                  "THelp_HOME",    "THelp_IFIN",
                                  "THelp_IFVar",   "THelp_Jump",
                                  "THelp_Label",   "THelp_MOVELIN",
                                  "THelp_MOVEPTP", "THelp_RAMP",
                                  "THelp_SETReg",  "THelp_SetOUT",
                                  "THelp_SETPOS",  "THelp_SETVEL",
                                  "THelp_STOP",    "THelp_WAITPOS",
                                  "THelp_ZEROPOS", "THelp_SelectRegister",
                                  "FDevSignals"};
    QStringList names;
    for (QWidget* w : StudioWindows()) {
        names << w->objectName();
        // The comparison on the right gives the expected value for each window: true for FMain,
        // false for the other 34.
        EXPECT_EQ(w->isVisible(), w == FMain) << w->objectName().toStdString();
        EXPECT_FALSE(w->windowTitle().isEmpty()) << w->objectName().toStdString();
    }
    EXPECT_EQ(names, expected);
    // The lookup by name has to give the same object as the global pointer, not merely one with an
    // equal name.
    EXPECT_EQ(StudioWindow("FMain"), FMain);
    EXPECT_EQ(StudioWindow("FormCom"), FormCom);
}

// The pictures of the windows that start hidden wait for their first showing, and the
// wizards' controls with them; their windows and captions are there from the start.
TEST(StartUp, HiddenWindowsPicturesNotDrawnYet)
{
    // These checks hold only until the windows are first shown, so a test that shows one of them
    // has to run later.
    EXPECT_FALSE(FDevSignals->Image1->PictureMade());
    EXPECT_FALSE(FInfo->Image2->PictureMade());
    EXPECT_FALSE(FVisualisation->Img->PictureMade());
    int wizards = 0;
    for (QWidget* w : StudioWindows()) {
        if (auto* wizard = qobject_cast<TWizardForm*>(w)) {
            ++wizards;
            EXPECT_FALSE(wizard->Built()) << w->objectName().toStdString();
            EXPECT_TRUE(wizard->findChildren<QWidget*>().isEmpty()) << w->objectName().toStdString();
        }
    }
    // Without this count the loop would pass even if no window matched the cast. The 20 equals the
    // number of THelp_ names in the start order.
    EXPECT_EQ(wizards, 20);
}

TEST(StartUp, MainWindowFrameAfterStart)
{
    EXPECT_EQ(FMain->windowTitle(), "TQ5271-PC  ver.: 1.25");
    EXPECT_EQ(Control<QLabel>(FMain, "ConnectionStatus")->text(), "No connection");
    // Read as blue, green, red, 0x667CFD is blue 0x66, green 0x7C and red 0xFD, a light red.
    EXPECT_EQ(WidgetColor(Control<QLabel>(FMain, "ConnectionStatus")), ColorFromBGR(0x667CFD));
    EXPECT_EQ(Control<QLabel>(FMain, "Label_Status")->text(), "...");
    // The main window itself is visible, so false here means that the box, or a parent inside the
    // window, is hidden.
    EXPECT_FALSE(Control<QComboBox>(FMain, "siLangCombo1")->isVisible());
    EXPECT_EQ(Control<QTabWidget>(FMain, "PageControl1")->currentWidget(), Control<QWidget>(FMain, "Page_Control"));
    EXPECT_EQ(Control<QComboBox>(FMain, "ComboBox_RunProgBank")->count(), 6);
    EXPECT_EQ(Control<QComboBox>(FMain, "ComboBox_RunPosBank")->count(), 8);
    EXPECT_EQ(Control<QComboBox>(FMain, "ComboBox_RunPosBank")->currentText(), "1");
    // The menu, in English after the switch.
    QStringList menus;
    for (QAction* a : FMain->menuBar()->actions())
        menus << a->text();
    EXPECT_EQ(menus, (QStringList{"Connection", "Configuration", "Tools", "Options", "Info"}));
    EXPECT_EQ(Control<QAction>(FMain, "SaveSettingsToFile")->text(), "Save config. to file");
}

TEST(StartUp, LanguageSwitchCoversExactlyTheTwentyEight)
{
    // The windows that stay Polish. Seven of the 35 are listed, which leaves the 28 expected
    // below.
    const QStringList polish = {
        "FormSym", "FKdxHelp", "FGetVal", "THelp_CIRC", "THelp_MOVELIN", "THelp_SelectRegister", "FDevSignals"};
    int english = 0;
    for (QWidget* w : StudioWindows()) {
        const bool keepsPolish = polish.contains(w->objectName());
        // Language 1 is Polish and 2 is English, as the captions checked further down show.
        EXPECT_EQ(WindowLanguage(w), keepsPolish ? 1 : 2) << w->objectName().toStdString();
        english += keepsPolish ? 0 : 1;
    }
    EXPECT_EQ(english, 28);
    // The loop counted windows by their present language; this is the size of the list of switched
    // windows. Both must change together when a window joins or leaves the switch.
    EXPECT_EQ(TFMain::LanguageSwitchedWindows().size(), 28);
    EXPECT_EQ(StudioWindow("THelp_CIRC")->windowTitle(), QString::fromUtf8("Interpolacja kołowa"));
    EXPECT_EQ(StudioWindow("THelp_EN")->windowTitle(), "Output EN (ENABLE)");
    EXPECT_EQ(FormCom->windowTitle(), "Connection setting");
    // An empty English entry keeps the Polish text.
    EXPECT_EQ(Control<QPushButton>(FMain, "Btn_JogCtrl")->text(), "MANUAL");
    EXPECT_EQ(Control<QLabel>(FMain, "Label1")->text(), "Status:");
    EXPECT_EQ(FormCom->comSerial->text(), "COM0");
    // The space at the end matters: the device name is put right behind it, as in "Connected to
    // TQ5271".
    EXPECT_EQ(FMain->siLang1.GetText("IDS_168"), "Connected to ");
}

TEST(StartUp, ShowConnectedAndStatusLine)
{
    FMain->ShowDisconnected();
    EXPECT_EQ(Control<QLabel>(FMain, "ConnectionStatus")->text(), "No connection");
    FMain->SetStatus("Done");
    EXPECT_TRUE(Control<QTimer>(FMain, "TimerStatusOff")->isActive());
    const int first = Control<QTimer>(FMain, "TimerStatusOff")->remainingTime();
    // At least 50 ms have to pass before the second text, or a restarted timer could not be told
    // from one that kept running. With 3000 ms left at first, the wait ends below 2950, and the
    // restart must bring the value above that again.
    ASSERT_TRUE(
        WaitUntil([&] { return Control<QTimer>(FMain, "TimerStatusOff")->remainingTime() < first - 50; }, 1000));
    const int before = Control<QTimer>(FMain, "TimerStatusOff")->remainingTime();
    FMain->SetStatus("Again"); // a new text gets the whole 3 s
    EXPECT_GT(Control<QTimer>(FMain, "TimerStatusOff")->remainingTime(), before);
    // Calls the timer's handler directly instead of waiting out the 3 s. It must put the dots back
    // and also stop the timer.
    FMain->TimerStatusOffTimer();
    EXPECT_EQ(Control<QLabel>(FMain, "Label_Status")->text(), "...");
    EXPECT_FALSE(Control<QTimer>(FMain, "TimerStatusOff")->isActive());
}

TEST(StartUp, ConnectionPanelKeepsTheStartOfALongTextInsideTheWindow)
{
    // A copy of the device record, written back on the last line so that later tests find it
    // unchanged. The checks in between are all EXPECT, which do not leave the test early.
    const sDevInfo saved = EnvCore()->Records().DevInfo;
    DeviceOf(EnvCore()).DevInfo.Name = QStringLiteral("TQ5271");
    DeviceOf(EnvCore()).DevInfo.Description = QStringLiteral("4-axis motion controller 0123456"); // 32 characters
    // A float cannot hold 1.22 exactly, so the panel's "1.22" also shows that the version is
    // rounded to two decimals.
    DeviceOf(EnvCore()).DevInfo.FirmwareVersion = 1.22f;
    // Taken before the long text is set, to show afterwards that the text did not widen the
    // window.
    const QSize window = FMain->size();
    FMain->ShowConnected();
    QLabel* panel = Control<QLabel>(FMain, "ConnectionStatus");
    const QString text = panel->text();
    EXPECT_EQ(text, "Connected to TQ5271 ver.: 1.22  (4-axis motion controller 0123456)");
    FMain->grab(); // lays out and paints
    EXPECT_EQ(FMain->size(), window);
    // The layout can give the panel what it asks for, so nothing is cut at the left.
    EXPECT_LE(panel->minimumSizeHint().width(), panel->width());
    EXPECT_LE(panel->x() + panel->width(), FMain->centralWidget()->width());
    EXPECT_EQ(panel->toolTip(), text);
    FMain->ShowDisconnected();
    FMain->grab();
    EXPECT_EQ(panel->toolTip(), "No connection");
    DeviceOf(EnvCore()).DevInfo = saved;
}

TEST(Config, FirstStartGivesDefaults)
{
    // A false result, when there is no file yet, does not matter: either way the handlers find
    // none.
    QFile::remove(ConfigPath());
    Restart();
    EXPECT_EQ(FMain->DecimalPoint(), 2);
    for (int i = 0; i < TFMain::kUserRegRows; ++i) {
        // Row 4, for example, has i = 3 and so gets the name "Rejestr D" and the address 6.
        EXPECT_EQ(NumberedControl<QLineEdit>(FMain, "Edit", i + 1)->text(),
                  QStringLiteral("Rejestr ") + QChar('A' + i));
        EXPECT_EQ(NumberedControl<QLineEdit>(FMain, "Edit_AddrUserReg", i + 1)->text(), QString::number(2 * i));
        EXPECT_EQ(NumberedControl<QComboBox>(FMain, "Cb_Type_UserReg", i + 1)->currentIndex(), 0);
    }
    // The number in a control's name is the row it stands in on the page.
    auto* grid = Control<QWidget>(FMain, "Page_UserRegs")->findChild<QGridLayout*>();
    ASSERT_TRUE(grid);
    // getItemPosition fills four values, of which only the row is wanted. For a widget outside the
    // grid indexOf gives -1 and row keeps its starting -1, which matches no n.
    auto rowOf = [grid](QWidget* w) {
        int row = -1, col = -1, rows = 0, cols = 0;
        grid->getItemPosition(grid->indexOf(w), &row, &col, &rows, &cols);
        return row;
    };
    for (int n = 1; n <= TFMain::kUserRegRows; ++n) {
        EXPECT_EQ(rowOf(NumberedControl<QLineEdit>(FMain, "Edit", n)), n);
        EXPECT_EQ(rowOf(NumberedControl<QLineEdit>(FMain, "Edit_NewValUserReg", n)), n);
        EXPECT_EQ(rowOf(NumberedControl<QPushButton>(FMain, "Btn_SetValUserReg", n, 2)), n);
    }
    EXPECT_FALSE(FormCom->comSerial->isChecked());
    EXPECT_TRUE(FormCom->comUSBHID->isChecked());
    EXPECT_EQ(FormCom->ComboBox_ComName->currentText(), "COM1");
    // Reading the settings also passes the choice on to the link, so the link is checked as well
    // as the buttons.
    EXPECT_FALSE(EnvCore()->Link().Status().serial);
}

TEST(Config, ValuesWrittenAtCloseComeBack)
{
    // Starting from the defaults makes sure that the values found later come from the close below
    // and not from an older file.
    QFile::remove(ConfigPath());
    Restart();
    NumberedControl<QLineEdit>(FMain, "Edit", 1)->setText(QString::fromUtf8("Oś X"));
    NumberedControl<QLineEdit>(FMain, "Edit_AddrUserReg", 1)->setText("abc"); // not a number: kept as typed
    NumberedControl<QLineEdit>(FMain, "Edit_AddrUserReg", 15)->setText("-7");
    NumberedControl<QComboBox>(FMain, "Cb_Type_UserReg", 4)->setCurrentIndex(3);
    FormCom->comSerial->setChecked(true);
    FormCom->ComboBox_ComName->setCurrentIndex(6);
    // This one call writes the main window's registers and the connection window's choice, as both
    // sections are found in the file below.
    FMain->FormClose();

    // The controls get other values, so the checks after Restart() on these four can pass only if
    // the file was read.
    NumberedControl<QLineEdit>(FMain, "Edit", 1)->clear();
    NumberedControl<QLineEdit>(FMain, "Edit_AddrUserReg", 1)->clear();
    FormCom->comUSBHID->setChecked(true);
    FormCom->ComboBox_ComName->setCurrentIndex(0);
    Restart();
    EXPECT_EQ(NumberedControl<QLineEdit>(FMain, "Edit", 1)->text(), QString::fromUtf8("Oś X"));
    EXPECT_EQ(NumberedControl<QLineEdit>(FMain, "Edit_AddrUserReg", 1)->text(), "abc");
    EXPECT_EQ(NumberedControl<QLineEdit>(FMain, "Edit_AddrUserReg", 15)->text(), "-7");
    EXPECT_EQ(NumberedControl<QComboBox>(FMain, "Cb_Type_UserReg", 4)->currentIndex(), 3);
    EXPECT_TRUE(FormCom->comSerial->isChecked());
    // The list starts with COM1 at index 0, so the stored index 6 is COM7.
    EXPECT_EQ(FormCom->ComboBox_ComName->currentText(), "COM7");
    EXPECT_TRUE(EnvCore()->Link().Status().serial);

    QFile f(ConfigPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // C5 9B is the letter ś in UTF-8. The whole block is compared, so the order of the keys and
    // the plain \n line ends count too.
    EXPECT_TRUE(bytes.contains("[UserRegister]\nEdit1_name=O\xC5\x9B X\nEdit1_addr=abc\nEdit1_type=0\n"));
    EXPECT_TRUE(bytes.contains("[Communication]\nSerialEnable=1\nSerialComName=6\n"));
    EXPECT_FALSE(bytes.contains("DecimalPoint")); // written only by the settings window
}

TEST(Config, DamagedFileGivesDefaults)
{
    // Each damaged entry has to fall back by itself without spoiling the others. The leading FF FE
    // is not valid UTF-8, "zwei" and "x" are not numbers, and Edit4_name has no equals sign.
    WriteConfig(QByteArray("\xFF\xFE garbage\n[Settings]\nDecimalPoint=zwei\n[UserRegister]\nEdit2_type=9\n"
                           "Edit3_type=x\nEdit4_name\n[Communication]\nSerialEnable=yes\nSerialComName=500\n",
                           120));
    Restart();
    EXPECT_EQ(FMain->DecimalPoint(), 2);
    // The 9 does read as a number, so it does not become the default 0 as the "x" of row 3 does.
    EXPECT_EQ(NumberedControl<QComboBox>(FMain, "Cb_Type_UserReg", 2)->currentIndex(), -1); // outside the list: no type
    EXPECT_EQ(NumberedControl<QComboBox>(FMain, "Cb_Type_UserReg", 3)->currentIndex(), 0);
    EXPECT_EQ(NumberedControl<QLineEdit>(FMain, "Edit", 4)->text(), "Rejestr D");
    EXPECT_FALSE(FormCom->comSerial->isChecked());
    EXPECT_EQ(FormCom->ComboBox_ComName->currentIndex(), 0);
}

TEST(Application, ExceptionInHandlerIsShownAndTheLoopGoesOn)
{
    // Throws only for the posted User event; every other event takes QObject's normal way.
    struct Thrower : QObject {
        bool event(QEvent* e) override
        {
            if (e->type() == QEvent::User)
                throw std::runtime_error("boom");
            return QObject::event(e);
        }
    } obj;
    // Has to exist before the event is delivered, because it collects the message box that the
    // exception leads to.
    MessageBoxRecorder boxes;
    // Posting lets the loop deliver the event, which is the path under test. The queue owns the
    // event and deletes it, while obj must live until processEvents() has run.
    QCoreApplication::postEvent(&obj, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
    // Reaching this line already shows that the exception did not escape from the loop. The ASSERT
    // also guards the access to element 0.
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text, "boom");
    EXPECT_EQ(boxes.boxes[0].caption, "TQ5271-PC");
}

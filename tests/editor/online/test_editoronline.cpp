// The program editor's online side on its window, without a controller: the panel and controls
// that follow the replies the core hands on, the commands it sends, the watch list, the popup
// menu and the help pages.
#include "tests/support/studiocore_access.h"
#include "editor/wizards/modal.h"
#include "editor/online/programonline.h"
#include "editor/online/tfkdxprog_online.h"
#include "editor/windows/tfgetval.h"
#include "editor/windows/kdxview.h"
#include "editor/windows/tfkdxprog.h"
#include "language/compiler.h"
#include "language/keywords.h"
#include "platform/colors.h"
#include "platform/radiogroup.h"
#include "platform/stringgrid.h"
#include "controller/device/devstatus.h"
#include "controller/device/watch.h"
#include "studio/windows/startup.h"
#include "studio/windows/tformcom.h"
#include "studio/windows/tfmain.h"
#include "tests/support/studio_env.h"
#include "tests/support/testutil.h"
#include "tests/support/studio_link.h"
#include "tests/support/controls.h"
#include "tests/support/quiet_link.h"
#include "common/byteorder.h"
#include "controller/device/commands.h"
#include "controller/link/payload.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>
#include <memory>

namespace {
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new StudioWindowsEnv);

// The controller's status reply with the program state, error code, program counter and debug
// value, handed to the core as the link hands it on.
void StatusReply(uint8_t state, uint8_t error = 0, uint16_t pc = 0, uint8_t debug = 0)
{
    uint8_t p[kPayloadSize] = {kCmdStatusPoll};
    uint8_t* const block = p + 1;
    block[57] = state;
    block[58] = error;
    block[59] = uint8_t(pc);
    block[60] = uint8_t(pc >> 8);
    block[61] = debug;
    EnvCore()->HandleReply(p);
}

// The watch poll's reply with the first values. Its acknowledgement brings the link's polling
// back; that stays off, as the link was reached: the replies here are the test's own.
void WatchReply(std::initializer_list<float> values)
{
    uint8_t p[kPayloadSize] = {kCmdWatchPoll};
    int i = 0;
    for (float v : values)
        WriteF32LE(v, p + 1 + 4 * i++);
    EnvCore()->HandleReply(p);
    EnvCore()->Link().Halt();
    EnvCore()->Link().Start();
}

QLineEdit* LinkField() { return Control<QLineEdit>(FKdxProg, "Edit_StatusBarCom"); }

// The online side follows the controller from one tick period after the editor's first show:
// from then on the link field has the colour of the link's state.
bool Following()
{
    const QColor c = WidgetColor(LinkField());
    return c == ColorFromBGR(0x87D8AF) || c == ColorFromBGR(0x667CFD);
}

// The editor shown as the user opens it, once its online side follows the controller.
void ShowEditor()
{
    FKdxProg->show();
    ASSERT_TRUE(WaitUntil(Following));
}

QAction* PopupItem(const char* name) { return Control<QMenu>(FKdxProg, "PopupMenuHelp")->findChild<QAction*>(name); }

int RegisterCode(const char* name) { return RegisterTable[FindRegister(name)].Code; }

void Compile(const QStringList& lines)
{
    FKdxProg->show();
    FKdxProg->View().SetLines(lines);
    UserClick(Control<QPushButton>(FKdxProg, "Btn_Compile"));
}

QStringList Lines()
{
    QStringList l;
    for (int i = 0; i < FKdxProg->EditDocument().LineCount(); ++i)
        l << FKdxProg->EditDocument().LineText(i);
    return l;
}

// A click on a help page's tab, as the user turns to it. A page is filled when it is turned
// to, so a page already in front is left for another one first.
void OpenHelpPage(QWidget* page)
{
    auto* tabs = Control<QTabWidget>(FKdxProg, "PageControl_Help");
    QTabBar* bar = tabs->tabBar();
    const auto click = [&](int index) {
        const QPoint at = bar->tabRect(index).center();
        EXPECT_TRUE(bar->isVisible() && bar->rect().contains(at)) << "the tab " << index << " is out of sight";
        EXPECT_TRUE(tabs->isTabEnabled(index)) << "the tab " << index << " is disabled";
        QTest::mouseClick(bar, Qt::LeftButton, {}, at);
    };
    ASSERT_GE(tabs->indexOf(page), 0);
    if (tabs->currentWidget() == page)
        click(tabs->indexOf(page) == 0 ? 1 : 0);
    click(tabs->indexOf(page));
    ASSERT_EQ(tabs->currentWidget(), page);
}

// The watch list's add, as the user reaches it: a right click on the list's item, then the
// item of the popup that opens.
void AddWatch(QListWidget* list, QListWidgetItem* item)
{
    ClickItem(list, item, Qt::RightButton);
    UserTrigger(Control<QAction>(FKdxProg, "MenuItem1"));
}

// A right click on a line of the text, as the user gives it: the button goes down there and
// the popup opens; then the item is clicked in the popup.
void RightClickLine(int line)
{
    TKdxEditView& view = FKdxProg->View();
    view.ensureLineVisible(line);
    const long pos = view.positionFromLineIndex(line, 0);
    const QPoint at(int(view.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, pos)) + 4,
                    int(view.SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, pos))
                        + view.SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, line) / 2);
    QTest::mousePress(view.viewport(), Qt::RightButton, {}, at);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, view.viewport()->mapToGlobal(at));
    QApplication::sendEvent(view.viewport(), &menu);
    QTest::mouseRelease(view.viewport(), Qt::RightButton, {}, at);
}

void ClickPopupItem(const char* name)
{
    QMenu* popup = Control<QMenu>(FKdxProg, "PopupMenuHelp");
    ASSERT_TRUE(WaitUntil([popup] { return popup->isVisible(); }));
    QAction* item = PopupItem(name);
    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(item).center());
    EXPECT_FALSE(popup->isVisible());
}

// The link online; at the end a stopped program, and the link goes as by "Disconnect".
struct Connected {
    Connected() { ConnectQuietly(EnvCore()->Link()); }
    ~Connected()
    {
        StatusReply(0);
        EnvCore()->Disconnect();
        EnvCore()->Link().SetPort(nullptr);
    }
};
} // namespace

TEST(EditorOnline, StartStopPauseStepPayloads)
{
    MessageBoxRecorder boxes;
    // A paused program: every program-control button and menu item is enabled.
    ShowEditor();
    Connected online;
    StatusReply(2);
    struct Case {
        int prog, pos;
        const char* hex;
    };
    for (const Case& c :
         {Case{0, 0, "be00000000"}, Case{5, 7, "be05070000"}, Case{2, 1, "be02010000"}, Case{-1, -1, "be00000000"}}) {
        Control<QComboBox>(FKdxProg, "ComboBox_ProgBank")->setCurrentIndex(c.prog);
        Control<QComboBox>(FKdxProg, "ComboBox_PosBank")->setCurrentIndex(c.pos);
        const auto sent = SentWhile([] { UserClick(Control<QPushButton>(FKdxProg, "Btn_Prog_Start")); });
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].toHex(), c.hex);
    }
    Control<QComboBox>(FKdxProg, "ComboBox_ProgBank")->setCurrentIndex(0);
    Control<QComboBox>(FKdxProg, "ComboBox_PosBank")->setCurrentIndex(0);
    struct Pair {
        const char* button;
        const char* item; // of the menu
        const char* hex;
        bool wait;
    };
    const Pair pairs[] = {{"Btn_Prog_Start", "MainMenu_Start", "be00000000", true},
                          {"Btn_Prog_Stop", "MainMenu_Stop", "bf", true},
                          {"Btn_Prog_Pause", "MainMenu_Pause", "c0", true},
                          {"ProgStepFoward", "MainMenu_FF", "c1", false},
                          {"ProgStepBack", "MainMenu_Back", "c2", false}};
    for (const Pair& c : pairs) {
        SCOPED_TRACE(c.button);
        QPushButton* button = Control<QPushButton>(FKdxProg, c.button);
        QAction* item = Control<QAction>(FKdxProg, c.item);
        ASSERT_TRUE(button->isEnabled() && item->isEnabled());
        const std::function<void()> presses[] = {[&] { UserClick(button); }, [&] { UserTrigger(item); }};
        for (const auto& press : presses) {
            SCOPED_TRACE(&press == presses ? "button" : "menu item");
            std::vector<std::pair<QByteArray, bool>> sent;
            const auto record = [&](const QByteArray& p, bool wait) { sent.push_back({p, wait}); };
            const ScopedSwap<std::function<void(const QByteArray&, bool)>> hook(EnvCore()->Link().SendObserver, record);
            press();
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].first.toHex(), c.hex);
            EXPECT_EQ(sent[0].second, c.wait);
        }
    }
    EXPECT_TRUE(boxes.boxes.isEmpty());
    FKdxProg->hide();
}

// The studio made again attaches a new online side to its new editor: the new editor's
// program control reaches the controller, and the core's replies drive the new editor's controls.
TEST(EditorOnline, AStudioMadeAgainHasItsEditorOnline)
{
    DestroyStudioWindows();
    CreateStudioWindows(EnvCore());
    FMain->show();
    ShowEditor();
    Connected online;
    StatusReply(2);
    EXPECT_EQ(Control<QLineEdit>(FKdxProg, "Edit_StatusBarCom")->text(), "Online");
    for (const auto& press : std::initializer_list<std::function<void()>>{
             [] { UserClick(Control<QPushButton>(FKdxProg, "Btn_Prog_Stop")); },
             [] { UserTrigger(Control<QAction>(FKdxProg, "MainMenu_Stop")); }}) {
        const auto sent = SentWhile(press);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].toHex(), "bf");
    }
    FKdxProg->hide();
}

namespace {
// The next control that Tab reaches from w in the editor: a shown, enabled one.
QWidget* NextTabStop(QWidget* w)
{
    for (QWidget* n = w->nextInFocusChain(); n && n != w; n = n->nextInFocusChain())
        if ((n->focusPolicy() & Qt::TabFocus) && n->isVisibleTo(FKdxProg) && n->isEnabled())
            return n;
    return nullptr;
}
} // namespace

// The online side's controls stand where the editor's design has them: in its top bar, menus,
// command panel and status line, with the table's texts in both languages and in Tab's order.
TEST(EditorOnline, ItsControlsSitInTheEditorsPlacesWithTheirTexts)
{
    FKdxProg->show();
    const auto parentName = [](const QObject* o) { return o->parent()->objectName().toStdString(); };
    EXPECT_EQ(parentName(Control<QGroupBox>(FKdxProg, "GroupBox10")), "Panel1");
    EXPECT_EQ(parentName(Control<QGroupBox>(FKdxProg, "GroupBox_DebugVal")), "Panel_Commands");
    const QList<QAction*> programMenu = Control<QMenu>(FKdxProg, "estowanieprogramu1")->actions();
    ASSERT_EQ(programMenu.size(), 5);
    EXPECT_EQ(programMenu[0], Control<QAction>(FKdxProg, "MainMenu_Start"));
    EXPECT_EQ(programMenu[4], Control<QAction>(FKdxProg, "MainMenu_FF"));
    const QList<QAction*> popup = Control<QMenu>(FKdxProg, "PopupMenuHelp")->actions();
    ASSERT_GE(popup.size(), 3);
    EXPECT_EQ(popup[0]->objectName(), "LineBreakpointSet");
    EXPECT_EQ(popup[1]->objectName(), "LineBreakpointReset");
    EXPECT_TRUE(popup[2]->isSeparator());

    struct Texts {
        int language;
        const char* group;
        const char* start;
        const char* breakpoint;
        const char* watchLabel;
    };
    const int language = WindowLanguage(FKdxProg);
    for (const Texts& t :
         {Texts{2, "Program control", "Start program", "Set breakpoint", "Preview of variables / registers"},
          Texts{1, "Testowanie programu", "Uruchom program", "Ustaw breakpoint", "Podgląd rejestrów/zmiennych"}}) {
        SetWindowLanguage(FKdxProg, t.language);
        EXPECT_EQ(Control<QGroupBox>(FKdxProg, "GroupBox10")->title(), QString::fromUtf8(t.group));
        EXPECT_EQ(Control<QPushButton>(FKdxProg, "Btn_Prog_Start")->toolTip(), QString::fromUtf8(t.start));
        EXPECT_EQ(Control<QAction>(FKdxProg, "LineBreakpointSet")->text(), QString::fromUtf8(t.breakpoint));
        EXPECT_EQ(Control<QLabel>(FKdxProg, "Label9")->text(), QString::fromUtf8(t.watchLabel));
    }
    SetWindowLanguage(FKdxProg, language);

    // Tab: the banks, then the program control; the help list, then the watch list; the
    // message, then the link state.
    OpenHelpPage(Control<QWidget>(FKdxProg, "TabSheet_Var"));
    const auto within = [](QWidget* w, const char* name) {
        QWidget* control = Control<QWidget>(FKdxProg, name);
        return w && (w == control || control->isAncestorOf(w));
    };
    EXPECT_TRUE(within(NextTabStop(Control<QComboBox>(FKdxProg, "ComboBox_PosBank")), "GroupBox10"));
    EXPECT_TRUE(within(NextTabStop(Control<QListWidget>(FKdxProg, "ListBox_Var")), "GroupBox_DebugVal"));
    EXPECT_TRUE(within(NextTabStop(Control<QLineEdit>(FKdxProg, "Edit_StatusBarText")), "Edit_StatusBarCom"));
    FKdxProg->hide();
}

// Without its online side the editor still edits and compiles; the places stay empty.
TEST(EditorOnline, AnEditorWithoutItsOnlineSideKeepsEditing)
{
    delete KdxProgOnline;
    KdxProgOnline = nullptr;
    for (const char* name : {"GroupBox10", "Btn_Prog_Start", "GridUserDebug", "Edit_StatusBarCom", "MainMenu_Start",
                             "LineBreakpointSet", "MenuItem1"})
        EXPECT_EQ(FKdxProg->findChild<QObject*>(name), nullptr) << name;
    EXPECT_TRUE(Control<QMenu>(FKdxProg, "estowanieprogramu1")->actions().isEmpty());
    Compile({"SET X = 1", "END"});
    EXPECT_GT(Control<QTextEdit>(FKdxProg, "RichEdit_Console")->document()->blockCount(), 2);
    FKdxProg->MainTimerTimer();
    OpenHelpPage(Control<QWidget>(FKdxProg, "TabSheet_Var"));
    FKdxProg->hide();
    // A studio made again, shown as at start-up (its language switch runs then).
    DestroyStudioWindows();
    CreateStudioWindows(EnvCore());
    FMain->show();
    QApplication::processEvents();
}

TEST(EditorOnline, StartRefusedWhenTheProgramStartsByIn8)
{
    // Connected to a stopped program: Start and its menu item are enabled.
    ShowEditor();
    Connected online;
    StatusReply(0);
    // The user chooses "start on input IN8" on the main window.
    struct ModeBack {
        ~ModeBack() { Control<TRadioGroup>(FMain, "Rb_RunProgramMode")->SetItemIndex(0); }
    } modeBack;
    Control<TRadioGroup>(FMain, "Rb_RunProgramMode")->Item(2)->click();
    ASSERT_EQ(FMain->ProgramStartMode(), 2);

    const std::pair<const char*, std::function<void()>> starts[] = {
        {"button", [] { UserClick(Control<QPushButton>(FKdxProg, "Btn_Prog_Start")); }},
        {"menu", [] { UserTrigger(Control<QAction>(FKdxProg, "MainMenu_Start")); }},
    };
    for (const auto& [how, start] : starts) {
        MessageBoxRecorder boxes;
        ASSERT_TRUE(Control<QPushButton>(FKdxProg, "Btn_Prog_Start")->isEnabled()
                    && Control<QAction>(FKdxProg, "MainMenu_Start")->isEnabled())
            << how;
        const auto sent = SentWhile(start);
        EXPECT_TRUE(sent.empty()) << how;
        ASSERT_EQ(boxes.boxes.size(), 1) << how;
        EXPECT_TRUE(boxes.boxes[0].text.startsWith("The program runs only with the input IN8.")) << how;
        EXPECT_EQ(boxes.boxes[0].caption, "Starting the program.") << how;
        EXPECT_EQ(boxes.boxes[0].icon(), unsigned(MB_ICONINFORMATION)) << how;
    }

    // Back to starting from the application: the same button sends the start command.
    Control<TRadioGroup>(FMain, "Rb_RunProgramMode")->Item(0)->click();
    MessageBoxRecorder boxes;
    const auto sent = SentWhile([] { UserClick(Control<QPushButton>(FKdxProg, "Btn_Prog_Start")); });
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].at(0), char(0xBE));
    EXPECT_TRUE(boxes.boxes.isEmpty());
    FKdxProg->hide();
}

TEST(EditorOnline, PanelControlsAndExecutingLineFollowTheStatusReplies)
{
    ShowEditor();
    Compile({"// head", "SET X = 1", "", "SET X = 2", "END"}); // records on lines 1, 3, 4
    ASSERT_EQ(FKdxProg->Compiled().ProgramImage.Count, 3);

    // Offline.
    EnvCore()->Disconnect();
    EXPECT_EQ(Control<QLineEdit>(FKdxProg, "Edit_StatusBarCom")->text(), "Offline");
    EXPECT_EQ(WidgetColor(Control<QLineEdit>(FKdxProg, "Edit_StatusBarCom")), ColorFromBGR(0x667CFD));
    EXPECT_EQ(Control<QLabel>(FKdxProg, "Disp_ProgramStatus")->text(), "No connection");
    EXPECT_FALSE(Control<QPushButton>(FKdxProg, "Btn_Prog_Start")->isEnabled());
    EXPECT_EQ(KdxProgOnline->ShownDebugState, 4);

    Connected online;
    struct Case {
        uint8_t state, error;
        uint16_t pc;
        const char* panel;
        uint32_t color;
        bool start, stop, step, readOnly;
        QList<int> marks;
    };
    const Case cases[] = {
        {0, 0, 0, "Program STOP", 0xD3D3D3, true, false, false, false, {}},
        {1, 0, 1, "Program RUN", 0x32CD9A, false, true, false, true, {3}},
        {1, 0, 2, "Program RUN", 0x32CD9A, false, true, false, true, {4}}, // the last line is followed
        {2, 0, 0, "Program PAUSE", 0x00A5FF, true, true, true, true, {1}},
        {2, 0, 3, "Program PAUSE", 0x00A5FF, true, true, true, true, {1}}, // pc beyond the records: mark stays
        {3, 3, 2, "Program error: CommandELSE", 0x0000FF, true, false, false, false, {4}},
        // The error is applied as stopped, on change only: the mark of the same pc stays.
        {3, 252, 2, "Program error:CRC", 0x0000FF, true, false, false, false, {4}},
        {0, 0, 2, "Program STOP", 0xD3D3D3, true, false, false, false, {4}},
    };
    for (const Case& c : cases) {
        StatusReply(c.state, c.error, c.pc, 42);
        const std::string at = c.panel + std::string(" pc ") + std::to_string(c.pc);
        EXPECT_EQ(Control<QLineEdit>(FKdxProg, "Edit_StatusBarCom")->text(), "Online");
        EXPECT_EQ(Control<QLabel>(FKdxProg, "Disp_ProgramStatus")->text(), c.panel) << at;
        EXPECT_EQ(WidgetColor(Control<QLabel>(FKdxProg, "Disp_ProgramStatus")), ColorFromBGR(c.color)) << at;
        EXPECT_EQ(Control<QPushButton>(FKdxProg, "Btn_Prog_Start")->isEnabled(), c.start) << at;
        EXPECT_EQ(Control<QPushButton>(FKdxProg, "Btn_Prog_Stop")->isEnabled(), c.stop) << at;
        EXPECT_EQ(Control<QPushButton>(FKdxProg, "ProgStepFoward")->isEnabled(), c.step) << at;
        EXPECT_EQ(FKdxProg->View().isReadOnly(), c.readOnly) << at;
        EXPECT_EQ(FKdxProg->View().ExecMarkLines(), c.marks) << at;
        EXPECT_EQ(Control<QLineEdit>(FKdxProg, "EditDebugVal")->text(), "42");
    }

    // The mark comes back when the same instruction runs again after a stop.
    StatusReply(1, 0, 2);
    EXPECT_EQ(FKdxProg->View().ExecMarkLines(), QList<int>{4});
    EXPECT_EQ(Control<QLineEdit>(FKdxProg, "Edit_ProgCnt")->text(), "5");

    // Applied on change only: a control set by hand stays until the state changes.
    Control<QPushButton>(FKdxProg, "Btn_Prog_Start")->setEnabled(true);
    StatusReply(1, 0, 2);
    EXPECT_TRUE(Control<QPushButton>(FKdxProg, "Btn_Prog_Start")->isEnabled());

    // A counter whose line lies beyond the text (a shorter text than the last compile).
    FKdxProg->View().setReadOnly(false);
    FKdxProg->View().SetLines({"SET X = 1", "SET X = 2"});
    KdxProgOnline->LastShownPc = kNoPc;
    StatusReply(1, 0, 2);
    EXPECT_EQ(Control<QLineEdit>(FKdxProg, "Edit_ProgCnt")->text(), "5");
}

namespace {
QLabel* PanelLabel() { return Control<QLabel>(FKdxProg, "Disp_ProgramStatus"); }

// The five test buttons' enabled states, Start first.
std::vector<bool> TestButtons()
{
    std::vector<bool> on;
    for (const char* name : {"Btn_Prog_Start", "Btn_Prog_Stop", "Btn_Prog_Pause", "ProgStepBack", "ProgStepFoward"})
        on.push_back(Control<QPushButton>(FKdxProg, name)->isEnabled());
    return on;
}
} // namespace

// The state is shown from one tick period after the editor's first show on, also from replies
// that came before it, and followed while the window is hidden.
TEST(EditorOnline, TheStateIsFollowedFromTheFirstShowOnAlsoWhileHidden)
{
    DestroyStudioWindows();
    CreateStudioWindows(EnvCore());
    FMain->show();
    Connected online;
    StatusReply(1);
    // Never shown: the controls stay as they were made.
    const QString design = PanelLabel()->text();
    EXPECT_NE(design, "Program RUN");
    EXPECT_FALSE(Following());
    EXPECT_EQ(TestButtons(), (std::vector<bool>{true, true, true, false, false}));
    FKdxProg->show();
    EXPECT_FALSE(Following());
    EXPECT_EQ(PanelLabel()->text(), design);
    ASSERT_TRUE(WaitUntil(Following));
    EXPECT_EQ(LinkField()->text(), "Online");
    EXPECT_EQ(PanelLabel()->text(), "Program RUN");
    EXPECT_EQ(TestButtons(), (std::vector<bool>{false, true, true, false, false}));
    EXPECT_TRUE(FKdxProg->View().isReadOnly());

    FKdxProg->hide();
    StatusReply(2);
    EXPECT_EQ(PanelLabel()->text(), "Program PAUSE");
    EXPECT_EQ(TestButtons(), (std::vector<bool>{true, true, true, true, true}));
    EnvCore()->Disconnect();
    EXPECT_EQ(LinkField()->text(), "Offline");
    EXPECT_EQ(PanelLabel()->text(), "No connection");
    FKdxProg->show();
    EXPECT_EQ(LinkField()->text(), "Offline");
    EXPECT_EQ(PanelLabel()->text(), "No connection");
    EXPECT_EQ(TestButtons(), (std::vector<bool>{false, false, false, false, false}));
    EXPECT_FALSE(FKdxProg->View().isReadOnly());
    FKdxProg->hide();
}

// The link going shows offline at once, as the studio notices it; the first reply after the
// controller speaks again shows it online.
TEST(EditorOnline, TheLinkGoingAndComingBackIsShownAtOnce)
{
    const struct {
        const char* how;
        std::function<void()> lose;
    } rows[] = {
        {"Disconnect", [] { EnvCore()->Disconnect(); }},
        {"the controller falls silent",
         [] {
             SilenceQuietly(EnvCore()->Link());
             EnvCore()->Link().TimeCheckConnectionTimer();
         }},
    };
    ShowEditor();
    for (const auto& r : rows) {
        SCOPED_TRACE(r.how);
        Connected online;
        StatusReply(1);
        ASSERT_EQ(LinkField()->text(), "Online");
        ASSERT_EQ(PanelLabel()->text(), "Program RUN");
        r.lose();
        EXPECT_EQ(LinkField()->text(), "Offline");
        EXPECT_EQ(WidgetColor(LinkField()), ColorFromBGR(0x667CFD));
        EXPECT_EQ(PanelLabel()->text(), "No connection");
        EXPECT_EQ(TestButtons(), (std::vector<bool>{false, false, false, false, false}));
        EXPECT_FALSE(FKdxProg->View().isReadOnly());

        // A status frame comes in: online again with its state.
        uint8_t status[kPayloadSize] = {kCmdStatusPoll};
        status[1 + 57] = 2;
        uint8_t frame[2 * kPayloadSize];
        const int n = BuildSerialFrame(status, kPayloadSize, frame, int(sizeof frame));
        EnvCore()->Link().Receive(reinterpret_cast<const char*>(frame), n);
        EXPECT_EQ(LinkField()->text(), "Online");
        EXPECT_EQ(WidgetColor(LinkField()), ColorFromBGR(0x87D8AF));
        EXPECT_EQ(PanelLabel()->text(), "Program PAUSE");
    }
    FKdxProg->hide();
}

// The language switch puts the panel's design text back: the panel says the state again, in
// the new language, also while no reply comes.
TEST(EditorOnline, TheLanguageSwitchKeepsTheProgramStateOnThePanel)
{
    ShowEditor();
    EnvCore()->Disconnect();
    ASSERT_EQ(PanelLabel()->text(), "No connection");
    auto* language = Control<QComboBox>(FMain, "siLangCombo1");
    EnglishAfter english{language};
    QTest::keyClick(language, Qt::Key_Up);
    ASSERT_EQ(language->currentIndex(), 0);
    EXPECT_EQ(PanelLabel()->text(), QString::fromUtf8("Brak połączenia"));
    EXPECT_EQ(WidgetColor(PanelLabel()), ColorFromBGR(0x667CFD));
    QTest::keyClick(language, Qt::Key_Down);
    EXPECT_EQ(PanelLabel()->text(), "No connection");
    FKdxProg->hide();
}

TEST(EditorOnline, WatchListAddDeleteAndValues)
{
    ShowEditor(); // the lists are filled when the editor is shown
    Compile({"SET X = 1", "SET Speed = 2", "END"});
    UserTrigger(Control<QAction>(FKdxProg, "Dbg_DelAll"));
    KdxProgOnline->BuildWatchList();

    // A register with an index through the picker: AccM and 3 give AccM3.
    Control<QTabWidget>(FKdxProg, "PageControl_Help")->setCurrentWidget(Control<QWidget>(FKdxProg, "TabSheet_Regs"));
    const auto regs = Control<QListWidget>(FKdxProg, "ListBox_Regs")->findItems("AccM", Qt::MatchExactly);
    ASSERT_EQ(regs.size(), 1);
    int pickerShown = 0;
    const ModalHook previous = SetModalHook([&](QDialog& d) {
        ++pickerShown;
        EXPECT_EQ(&d, static_cast<QDialog*>(FGetVal));
        FGetVal->Cb_RegIndex->setCurrentIndex(2); // "3"
        return int(QDialog::Accepted);
    });
    AddWatch(Control<QListWidget>(FKdxProg, "ListBox_Regs"), regs[0]);
    SetModalHook(previous);
    EXPECT_EQ(pickerShown, 1);
    EXPECT_EQ(Control<TStringGrid>(FKdxProg, "GridUserDebug")->Cell(0, 1), "AccM3");
    EXPECT_EQ(EnvCore()->Records().WatchList[0].Kind, RegisterCode("AccM"));
    EXPECT_EQ(EnvCore()->Records().WatchList[0].Index, 3);

    // A register without index, a user variable, a name already there.
    const auto outputs = Control<QListWidget>(FKdxProg, "ListBox_Regs")->findItems("OUTPUTS", Qt::MatchExactly);
    ASSERT_EQ(outputs.size(), 1);
    AddWatch(Control<QListWidget>(FKdxProg, "ListBox_Regs"), outputs[0]);
    AddWatch(Control<QListWidget>(FKdxProg, "ListBox_Regs"), outputs[0]);
    OpenHelpPage(Control<QWidget>(FKdxProg, "TabSheet_Var"));
    ASSERT_EQ(Control<QListWidget>(FKdxProg, "ListBox_Var")->count(), 2);
    AddWatch(Control<QListWidget>(FKdxProg, "ListBox_Var"),
             Control<QListWidget>(FKdxProg, "ListBox_Var")->item(1)); // Speed
    EXPECT_EQ(Control<TStringGrid>(FKdxProg, "GridUserDebug")->RowCount(), 4);
    EXPECT_EQ(EnvCore()->Records().WatchList[1].Kind, RegisterCode("OUTPUTS"));
    EXPECT_EQ(EnvCore()->Records().WatchList[1].Index, 0);
    EXPECT_EQ(EnvCore()->Records().WatchList[2].Kind, 0xFD);
    EXPECT_EQ(EnvCore()->Records().WatchList[2].Index, 1);

    // Values while the program runs, with 3 and with 0 decimals.
    Connected online;
    Control<QSpinBox>(FKdxProg, "UpDown_DebugDecp")->setValue(3);
    StatusReply(1);
    WatchReply({1.0f, 0.5f, 2.6f});
    EXPECT_EQ(Control<TStringGrid>(FKdxProg, "GridUserDebug")->Cell(1, 1), "1.000");
    EXPECT_EQ(Control<TStringGrid>(FKdxProg, "GridUserDebug")->Cell(1, 2), "0.500");
    EXPECT_EQ(Control<TStringGrid>(FKdxProg, "GridUserDebug")->Cell(1, 3), "2.600");
    // Other decimals: the values are shown again at once.
    Control<QSpinBox>(FKdxProg, "UpDown_DebugDecp")->setValue(0);
    EXPECT_EQ(Control<TStringGrid>(FKdxProg, "GridUserDebug")->Cell(1, 3), "3");
    Control<QSpinBox>(FKdxProg, "UpDown_DebugDecp")->setValue(3);

    // A variable the next compile no longer has: a neutral slot and an empty value.
    Compile({"SET X = 1", "END"});
    EXPECT_EQ(EnvCore()->Records().WatchList[2].Kind, 0xFD);
    EXPECT_EQ(EnvCore()->Records().WatchList[2].Index, kNeutralWatchIndex);
    EXPECT_EQ(Control<TStringGrid>(FKdxProg, "GridUserDebug")->Cell(1, 3), "");

    // Thirteen names: the thirteenth replaces the twelfth.
    UserTrigger(Control<QAction>(FKdxProg, "Dbg_DelAll"));
    Control<QTabWidget>(FKdxProg, "PageControl_Help")->setCurrentWidget(Control<QWidget>(FKdxProg, "TabSheet_Regs"));
    QStringList added;
    for (int i = 0; i < Control<QListWidget>(FKdxProg, "ListBox_Regs")->count() && added.size() < 13; ++i) {
        const QString n = Control<QListWidget>(FKdxProg, "ListBox_Regs")->item(i)->text();
        if (RegisterTable[FindRegister(n.toStdString())].Indexed)
            continue;
        AddWatch(Control<QListWidget>(FKdxProg, "ListBox_Regs"),
                 Control<QListWidget>(FKdxProg, "ListBox_Regs")->item(i));
        added << n;
    }
    ASSERT_EQ(added.size(), 13);
    EXPECT_EQ(Control<TStringGrid>(FKdxProg, "GridUserDebug")->RowCount(), 13);
    EXPECT_EQ(Control<TStringGrid>(FKdxProg, "GridUserDebug")->Cell(0, 12), added[12]);
    EXPECT_EQ(Control<TStringGrid>(FKdxProg, "GridUserDebug")->Cell(0, 11), added[10]);

    // A right click selects the row under the pointer, the first row too; delete removes it.
    FKdxProg->show();
    Control<TStringGrid>(FKdxProg, "GridUserDebug")->setCurrentCell(5, 0);
    const QRect first = Control<TStringGrid>(FKdxProg, "GridUserDebug")
                            ->visualItemRect(Control<TStringGrid>(FKdxProg, "GridUserDebug")->item(0, 0));
    QTest::mousePress(Control<TStringGrid>(FKdxProg, "GridUserDebug")->viewport(), Qt::RightButton, {}, first.center());
    EXPECT_EQ(Control<TStringGrid>(FKdxProg, "GridUserDebug")->currentRow(), 0);
    UserTrigger(Control<QAction>(FKdxProg, "Dbg_Del"));
    EXPECT_EQ(Control<TStringGrid>(FKdxProg, "GridUserDebug")->Cell(0, 1), added[1]);
    EXPECT_EQ(Control<TStringGrid>(FKdxProg, "GridUserDebug")->RowCount(), 12);

    // Remove all leaves one empty row and keeps the slots.
    const WatchEntry before = EnvCore()->Records().WatchList[3];
    UserTrigger(Control<QAction>(FKdxProg, "Dbg_DelAll"));
    EXPECT_EQ(Control<TStringGrid>(FKdxProg, "GridUserDebug")->RowCount(), 2);
    EXPECT_EQ(Control<TStringGrid>(FKdxProg, "GridUserDebug")->Cell(0, 1), "");
    EXPECT_EQ(EnvCore()->Records().WatchList[3].Kind, before.Kind);
    // The only row is never deleted.
    Control<TStringGrid>(FKdxProg, "GridUserDebug")->setCurrentCell(0, 0);
    UserTrigger(Control<QAction>(FKdxProg, "Dbg_Del"));
    EXPECT_EQ(Control<TStringGrid>(FKdxProg, "GridUserDebug")->RowCount(), 2);
    FKdxProg->hide();
}

TEST(EditorOnline, PopupLinesAndBreakpoint)
{
    MessageBoxRecorder boxes;
    Compile({"L0", "L1", "L2", "L3", "L4", "L5"}); // no records: not a valid program, only lines
    FKdxProg->View().SetLines({"L0", "L1", "L2", "L3", "L4", "L5"});
    FKdxProg->State().ProgramModified = false;
    FKdxProg->State().LineClipboard.clear();
    // Paste before any cut inserts an empty line.
    FKdxProg->View().setCursorPosition(1, 0);
    PopupItem("LinePASTE")->trigger();
    EXPECT_EQ(Lines(), (QStringList{"L0", "", "L1", "L2", "L3", "L4", "L5"}));
    // Cut line 5, paste it in front of line 2; also while the text is read-only.
    FKdxProg->View().setCursorPosition(5, 0);
    PopupItem("LineCUT")->trigger();
    FKdxProg->View().setReadOnly(true);
    FKdxProg->View().setCursorPosition(2, 0);
    PopupItem("LinePASTE")->trigger();
    EXPECT_TRUE(FKdxProg->View().isReadOnly());
    FKdxProg->View().setReadOnly(false);
    EXPECT_EQ(Lines(), (QStringList{"L0", "", "L4", "L1", "L2", "L3", "L5"}));
    FKdxProg->View().setCursorPosition(0, 0);
    PopupItem("LineCOPY")->trigger();
    EXPECT_EQ(FKdxProg->State().LineClipboard, "L0");
    EXPECT_TRUE(FKdxProg->State().ProgramModified); // the cut and pasted lines are a change of the text

    // Breakpoints follow the records of the last compile: lines 1, 3 and 5 make records.
    Compile({"// c", "SET X = 1", "", "SET X = 2", "// d", "END", "// tail"});
    ASSERT_EQ(FKdxProg->Compiled().ProgramImage.Count, 3);
    FKdxProg->View().AddBreakMark(0); // a compile-error mark goes too
    struct Case {
        int caret;
        const char* hex; // empty: nothing sent
        int line;
    };
    for (const Case& c :
         {Case{3, "c601000000", 3}, Case{2, "c601000000", 3}, Case{0, "c600000000", 1}, Case{4, "c602000000", 5}}) {
        FKdxProg->View().setCursorPosition(c.caret, 0);
        const auto sent = SentWhile([] { PopupItem("LineBreakpointSet")->trigger(); });
        ASSERT_EQ(sent.size(), 1u) << c.caret;
        EXPECT_EQ(sent[0].toHex(), c.hex) << c.caret;
        EXPECT_EQ(FKdxProg->BreakpointLine, c.line);
        EXPECT_EQ(FKdxProg->View().BreakMarkLines(), QList<int>{c.line}) << c.caret;
    }
    // No record at or after the line: nothing sent, the status line says so, all stays.
    FKdxProg->View().setCursorPosition(6, 0);
    auto sent = SentWhile([] { PopupItem("LineBreakpointSet")->trigger(); });
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(FKdxProg->BreakpointLine, 5);
    EXPECT_FALSE(Control<QLineEdit>(FKdxProg, "Edit_StatusBarText")->text().isEmpty());
    EXPECT_NE(Control<QLineEdit>(FKdxProg, "Edit_StatusBarText")->text(), "...");
    // Clear.
    sent = SentWhile([] { PopupItem("LineBreakpointReset")->trigger(); });
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].toHex(), "c6ffff0000");
    EXPECT_EQ(FKdxProg->BreakpointLine, -1);
    EXPECT_TRUE(FKdxProg->View().BreakMarkLines().isEmpty());
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

// The popup's items act on the line right-clicked, not on the line the caret was on before, and
// while a program runs, not on the executing line that the caret follows.
TEST(EditorOnline, ThePopupActsOnTheLineRightClicked)
{
    MessageBoxRecorder boxes;
    ShowEditor();
    const QStringList program = {"SET X = 0", "SET X = 1", "SET X = 2", "SET X = 3",
                                 "SET X = 4", "SET X = 5", "SET X = 6", "END"};
    struct Case {
        const char* what;
        const char* item;
        int runningPc; // -1: no program runs
        QStringList lines;
        const char* sent;
        int breakpoint;
    };
    QStringList cut = program;
    cut.removeAt(5);
    const Case cases[] = {
        {"cut line", "LineCUT", -1, cut, "", -1},
        {"set breakpoint", "LineBreakpointSet", -1, program, "c605000000", 5},
        {"set breakpoint while the program runs", "LineBreakpointSet", 1, program, "c605000000", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Connected> online;
        Compile(program);
        ASSERT_EQ(FKdxProg->Compiled().ProgramImage.Count, 8);
        FKdxProg->BreakpointLine = -1;
        FKdxProg->View().ClearBreakMarks();
        FKdxProg->View().setCursorPosition(1, 0);
        if (c.runningPc >= 0) {
            online = std::make_unique<Connected>();
            KdxProgOnline->LastShownPc = kNoPc;
            StatusReply(1, 0, uint16_t(c.runningPc));
        }
        RightClickLine(5);
        EXPECT_EQ(FKdxProg->EditDocument().CaretLine(), 5);
        if (c.runningPc >= 0) {
            // The program goes on while the user chooses.
            StatusReply(1, 0, uint16_t(c.runningPc + 1));
            ASSERT_EQ(FKdxProg->View().ExecMarkLines(), QList<int>{c.runningPc + 1});
        }
        const auto sent = SentWhile([&] { ClickPopupItem(c.item); });
        EXPECT_EQ(FKdxProg->View().Lines(), c.lines);
        QStringList sentHex;
        for (const QByteArray& p : sent)
            if (uint8_t(p[0]) == 0xC6)
                sentHex << QString::fromLatin1(p.toHex());
        EXPECT_EQ(sentHex, c.sent[0] ? QStringList{QString::fromLatin1(c.sent)} : QStringList{});
        EXPECT_EQ(FKdxProg->BreakpointLine, c.breakpoint);
        if (c.breakpoint >= 0) {
            EXPECT_EQ(FKdxProg->View().BreakMarkLines(), QList<int>{c.breakpoint});
        }
        FKdxProg->View().setReadOnly(false);
    }
    EXPECT_TRUE(boxes.boxes.isEmpty());
    FKdxProg->hide();
}

TEST(EditorOnline, HelpPagesAndLabels)
{
    StatusReply(0);
    ShowEditor(); // the lists are filled when the editor is shown
    Compile({"SET X = 1", "A:", "SET Y = 2", "B:", "END"});
    OpenHelpPage(Control<QWidget>(FKdxProg, "TabSheet_CMD"));
    EXPECT_TRUE(Control<QTextEdit>(FKdxProg, "Memo_CmdInfo")->isVisibleTo(FKdxProg));
    ClickItem(Control<QListWidget>(FKdxProg, "ListBox_Cmd"), Control<QListWidget>(FKdxProg, "ListBox_Cmd")->item(0));
    EXPECT_FALSE(Control<QTextEdit>(FKdxProg, "Memo_CmdInfo")->toPlainText().isEmpty());

    OpenHelpPage(Control<QWidget>(FKdxProg, "TabSheet_Var"));
    EXPECT_TRUE(Control<QGroupBox>(FKdxProg, "GroupBox_DebugVal")->isVisibleTo(FKdxProg));
    EXPECT_FALSE(Control<QTextEdit>(FKdxProg, "Memo_CmdInfo")->isVisibleTo(FKdxProg));
    ASSERT_EQ(Control<QListWidget>(FKdxProg, "ListBox_Var")->count(), 2);
    EXPECT_EQ(Control<QListWidget>(FKdxProg, "ListBox_Var")->item(1)->text(), "Y");

    // Registers: the reference text while stopped, the watch grid while running.
    OpenHelpPage(Control<QWidget>(FKdxProg, "TabSheet_Regs"));
    EXPECT_TRUE(Control<QTextEdit>(FKdxProg, "Memo_CmdInfo")->isVisibleTo(FKdxProg));
    StatusReply(1);
    OpenHelpPage(Control<QWidget>(FKdxProg, "TabSheet_Regs")); // turned to again
    EXPECT_TRUE(Control<QGroupBox>(FKdxProg, "GroupBox_DebugVal")->isVisibleTo(FKdxProg));
    StatusReply(0);

    // Labels of the current text, before a compile; navigation by the last compile's map.
    FKdxProg->View().SetLines({"SET X = 1", "A:", "SET Y = 2", "B:", "END", "C:"});
    OpenHelpPage(Control<QWidget>(FKdxProg, "TabSheet_Labels"));
    ASSERT_EQ(Control<QListWidget>(FKdxProg, "ListBox_Labels")->count(), 3);
    ClickItem(Control<QListWidget>(FKdxProg, "ListBox_Labels"),
              Control<QListWidget>(FKdxProg, "ListBox_Labels")->item(0));
    int line = 0, col = 0;
    FKdxProg->View().getCursorPosition(&line, &col);
    EXPECT_EQ(line, 2);
    // A label after the last record has no line in the map: the caret stays.
    ClickItem(Control<QListWidget>(FKdxProg, "ListBox_Labels"),
              Control<QListWidget>(FKdxProg, "ListBox_Labels")->item(2));
    FKdxProg->View().getCursorPosition(&line, &col);
    EXPECT_EQ(line, 2);
    FKdxProg->hide();
}

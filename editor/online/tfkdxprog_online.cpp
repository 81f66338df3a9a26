// The online side of the program editor: program control, the executing line and the watch
// list, with their controls.
#include "editor/online/tfkdxprog_online.h"

#include "common/userlocale.h"
#include "editor/windows/editorcontrols.h"
#include "editor/wizards/modal.h"
#include "editor/online/programonline.h"
#include "editor/windows/tfgetval.h"
#include "editor/windows/tfkdxprog.h"
#include "editor/online/uploadprotocol.h"
#include "language/compiler.h"
#include "language/keywords.h"
#include "editor/windows/editorhost.h"
#include "editor/windows/positionpanel.h"
#include "platform/colors.h"
#include "platform/msgbox.h"
#include "platform/stringgrid.h"
#include "platform/styleicon.h"
#include "controller/device/devstatus.h"
#include "controller/device/watch.h"
#include "controller/core/studiocore.h"

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QStyle>
#include <QTextEdit>
#include <QVBoxLayout>

TKdxProgOnline* KdxProgOnline = nullptr;

namespace {
// ShowState runs on each reply handled, and setText on a line edit drops the selection and moves
// the cursor. Writing only real changes lets the user select and copy from a field while replies
// come in.
void SetTextIfChanged(QLineEdit* edit, const QString& text)
{
    if (edit->text() != text)
        edit->setText(text);
}

void SetTextIfChanged(QLabel* label, const QString& text)
{
    if (label->text() != text)
        label->setText(text);
}

// Compares first for the same reason: the refresh is frequent and the colour seldom changes.
void SetColorIfChanged(QWidget* w, uint32_t bgr)
{
    const QColor c = ColorFromBGR(bgr);
    if (WidgetColor(w) != c)
        SetWidgetColor(w, c);
}

// Recognises the slot that WatchSlotForName returns for an unresolved name. Both fields are tested
// because a register may carry the index 65535 as well.
bool IsNeutral(const WatchEntry& e) { return e.Kind == WatchEntry::kUserVariable && e.Index == kNeutralWatchIndex; }

} // namespace

TKdxProgOnline::TKdxProgOnline(TFKdxProg& editor)
    : editor_(editor)
{
    // Made on the editor window in the order Tab takes them there.
    BuildProgramControl();
    // Has to come before BuildMenus, which attaches the context menu and the event filter to
    // GridUserDebug.
    BuildWatchGroup();
    Edit_StatusBarCom = new QLineEdit(&editor_);
    Edit_StatusBarCom->setObjectName(QStringLiteral("Edit_StatusBarCom"));
    Edit_StatusBarCom->setReadOnly(true);
    Edit_StatusBarCom->setFixedWidth(90);
    Edit_StatusBarCom->setAlignment(Qt::AlignCenter);
    QFont bold = Edit_StatusBarCom->font();
    bold.setBold(true);
    Edit_StatusBarCom->setFont(bold);
    Edit_StatusBarCom->setText(QStringLiteral("Offline"));
    BuildMenus();
    // ShowState does nothing until this timer has fired once. EditorShown starts it, so the first
    // refresh comes one interval after the editor appears.
    followStart_.setSingleShot(true);
    followStart_.setInterval(kTickMs);
    connect(&followStart_, &QTimer::timeout, this, [this] {
        following_ = true;
        ShowState();
    });
    // The values are shown again with the decimals chosen.
    connect(UpDown_DebugDecp, &QSpinBox::valueChanged, this, [this] { ShowState(); });
    // Registered last, when the controls exist and Controls() can hand them out.
    editor.SetOnline(this);
}

void TKdxProgOnline::AttachCore(StudioCore* core)
{
    // Drops the connections to the previous core, so its replies no longer refresh this view. It
    // also keeps a repeated attach of the same core from connecting everything twice.
    if (core_)
        disconnect(core_, nullptr, this, nullptr);
    core_ = core;
    if (!core)
        return;
    // Each reply handled has its records stored: the status block or the watch values may be
    // new, and a reply brings the link back.
    connect(core, &StudioCore::ReplyHandled, this, [this] { ShowState(); });
    connect(core, &StudioCore::LinkStateShown, this, [this] { ShowState(); });
    // Shows the new core's state at once instead of waiting for its first reply.
    ShowState();
}

void TKdxProgOnline::BuildProgramControl()
{
    GroupBox10 = new QGroupBox(&editor_);
    GroupBox10->setObjectName(QStringLiteral("GroupBox10"));
    auto* g10 = new QHBoxLayout(GroupBox10);
    Btn_Prog_Start = EditorPictureButton(GroupBox10, "Btn_Prog_Start", QStyle::SP_MediaPlay);
    Btn_Prog_Stop = EditorPictureButton(GroupBox10, "Btn_Prog_Stop", QStyle::SP_MediaStop);
    Btn_Prog_Pause = EditorPictureButton(GroupBox10, "Btn_Prog_Pause", QStyle::SP_MediaPause);
    ProgStepBack = EditorPictureButton(GroupBox10, "ProgStepBack", QStyle::SP_MediaSeekBackward);
    ProgStepFoward = EditorPictureButton(GroupBox10, "ProgStepFoward", QStyle::SP_MediaSeekForward);
    // Stepping is off from the start; later SetDebugState switches both step buttons together.
    ProgStepBack->setEnabled(false);
    ProgStepFoward->setEnabled(false);
    for (QPushButton* b : {Btn_Prog_Start, Btn_Prog_Stop, Btn_Prog_Pause, ProgStepBack, ProgStepFoward})
        g10->addWidget(b);
    auto* state = new QGridLayout;
    Disp_ProgramStatus = EditorLabel(GroupBox10, "Disp_ProgramStatus");
    Disp_ProgramStatus->setAlignment(Qt::AlignCenter);
    Disp_ProgramStatus->setFrameShape(QFrame::Panel);
    Disp_ProgramStatus->setFrameShadow(QFrame::Sunken);
    Disp_ProgramStatus->setMinimumWidth(150);
    Disp_ProgramStatus->setAutoFillBackground(true);
    Label2 = EditorLabel(GroupBox10, "Label2");
    Edit_ProgCnt = new QLineEdit(GroupBox10);
    Edit_ProgCnt->setObjectName(QStringLiteral("Edit_ProgCnt"));
    Edit_ProgCnt->setReadOnly(true);
    Edit_ProgCnt->setFixedWidth(60);
    EditDebugVal = new QLineEdit(GroupBox10);
    EditDebugVal->setObjectName(QStringLiteral("EditDebugVal"));
    EditDebugVal->setReadOnly(true);
    // Hidden and in no layout, yet ShowState keeps its text up to date.
    EditDebugVal->setVisible(false);
    state->addWidget(Disp_ProgramStatus, 0, 0, 1, 2);
    state->addWidget(Label2, 1, 0);
    state->addWidget(Edit_ProgCnt, 1, 1);
    g10->addLayout(state);

    connect(Btn_Prog_Start, &QPushButton::clicked, this, &TKdxProgOnline::Btn_Prog_StartClick);
    connect(Btn_Prog_Stop, &QPushButton::clicked, this, &TKdxProgOnline::Btn_Prog_StopClick);
    connect(Btn_Prog_Pause, &QPushButton::clicked, this, &TKdxProgOnline::Btn_Prog_PauseClick);
    connect(ProgStepBack, &QPushButton::clicked, this, &TKdxProgOnline::ProgStepBackClick);
    connect(ProgStepFoward, &QPushButton::clicked, this, &TKdxProgOnline::ProgStepFowardClick);
}

void TKdxProgOnline::BuildWatchGroup()
{
    GroupBox_DebugVal = new QGroupBox(&editor_);
    GroupBox_DebugVal->setObjectName(QStringLiteral("GroupBox_DebugVal"));
    auto* dv = new QVBoxLayout(GroupBox_DebugVal);
    auto* dh = new QHBoxLayout;
    Label9 = EditorLabel(GroupBox_DebugVal, "Label9");
    UpDown_DebugDecp = new QSpinBox(GroupBox_DebugVal);
    UpDown_DebugDecp->setObjectName(QStringLiteral("UpDown_DebugDecp"));
    // The same range as the clamp in WatchValueText, so the number shown here is the number of
    // decimals used.
    UpDown_DebugDecp->setRange(0, 4);
    UpDown_DebugDecp->setValue(3);
    dh->addWidget(Label9, 1);
    dh->addWidget(UpDown_DebugDecp);
    dv->addLayout(dh);
    GridUserDebug = new TStringGrid(GroupBox_DebugVal);
    GridUserDebug->setObjectName(QStringLiteral("GridUserDebug"));
    GridUserDebug->SetColCount(2);
    // Row 0 holds the headings and row 1 is the first entry, empty at first. The grid never
    // shrinks below this in Dbg_DelAllClick, and Dbg_AddClick fills an empty row 1 before it adds
    // rows.
    GridUserDebug->SetRowCount(2);
    GridUserDebug->verticalHeader()->setDefaultSectionSize(18);
    GridUserDebug->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dv->addWidget(GridUserDebug, 1);
    Label9->setBuddy(GridUserDebug);
    GroupBox_DebugVal->setVisible(false);
}

void TKdxProgOnline::BuildMenus()
{
    // The actions belong to the editor window and get an object name but no caption here.
    auto item = [this](const char* name) {
        auto* a = new QAction(&editor_);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    MainMenu_Start = item("MainMenu_Start");
    MainMenu_Stop = item("MainMenu_Stop");
    MainMenu_Pause = item("MainMenu_Pause");
    MainMenu_Back = item("MainMenu_Back");
    MainMenu_FF = item("MainMenu_FF");
    LineBreakpointSet = item("LineBreakpointSet");
    LineBreakpointReset = item("LineBreakpointReset");
    connect(MainMenu_Start, &QAction::triggered, this, [this] { MainMenu_StartClick(); });
    connect(MainMenu_Stop, &QAction::triggered, this, [this] { MainMenu_StopClick(); });
    connect(MainMenu_Pause, &QAction::triggered, this, [this] { MainMenu_PauseClick(); });
    connect(MainMenu_Back, &QAction::triggered, this, [this] { MainMenu_BackClick(); });
    connect(MainMenu_FF, &QAction::triggered, this, [this] { MainMenu_FFClick(); });
    connect(LineBreakpointSet, &QAction::triggered, this, [this] { LineBreakpointSetClick(); });
    connect(LineBreakpointReset, &QAction::triggered, this, [this] { LineBreakpointResetClick(); });

    PopupMenu_Debug = new QMenu(&editor_);
    PopupMenu_Debug->setObjectName(QStringLiteral("PopupMenu_Debug"));
    QAction* del = PopupMenu_Debug->addAction(QString());
    del->setObjectName(QStringLiteral("Dbg_Del"));
    QAction* delAll = PopupMenu_Debug->addAction(QString());
    delAll->setObjectName(QStringLiteral("Dbg_DelAll"));
    PopupMenu_DebugAdd = new QMenu(&editor_);
    PopupMenu_DebugAdd->setObjectName(QStringLiteral("PopupMenu_DebugAdd"));
    QAction* add = PopupMenu_DebugAdd->addAction(QString());
    add->setObjectName(QStringLiteral("MenuItem1"));
    connect(del, &QAction::triggered, this, &TKdxProgOnline::Dbg_DelClick);
    connect(delAll, &QAction::triggered, this, &TKdxProgOnline::Dbg_DelAllClick);
    connect(add, &QAction::triggered, this, &TKdxProgOnline::Dbg_AddClick);

    QMenu* debugMenu = PopupMenu_Debug;
    GridUserDebug->setContextMenuPolicy(Qt::CustomContextMenu);
    // Mouse presses in an item view arrive at its viewport, not at the view itself. The filter
    // makes the row under a right click current, so that Dbg_DelClick acts on the row the user
    // pointed at.
    GridUserDebug->viewport()->installEventFilter(this);
    connect(GridUserDebug, &QWidget::customContextMenuRequested, this,
            [this, debugMenu](const QPoint& p) { debugMenu->popup(GridUserDebug->viewport()->mapToGlobal(p)); });
}

TKdxProgOnline::~TKdxProgOnline()
{
    // Detached first, so that the editor no longer reaches this object while its controls are
    // being deleted.
    editor_.SetOnline(nullptr);
    // Taken out of the editor window, which stays.
    delete GroupBox10.data();
    delete GroupBox_DebugVal.data();
    delete Edit_StatusBarCom.data();
    for (QAction* a : {MainMenu_Start.data(), MainMenu_Stop.data(), MainMenu_Pause.data(), MainMenu_Back.data(),
                       MainMenu_FF.data(), LineBreakpointSet.data(), LineBreakpointReset.data()})
        delete a;
    // The menus take their own entries with them, since addAction with a text creates actions
    // owned by the menu.
    delete PopupMenu_Debug.data();
    delete PopupMenu_DebugAdd.data();
}

// Hands the controls to the editor for placing. Ownership does not pass to the caller: the
// destructor here still deletes them.
EditorOnlineControls TKdxProgOnline::Controls() const
{
    EditorOnlineControls c;
    c.ProgramControl = GroupBox10;
    c.ProgramMenu = {MainMenu_Start, MainMenu_Stop, MainMenu_Pause, MainMenu_Back, MainMenu_FF};
    c.BreakpointItems = {LineBreakpointSet, LineBreakpointReset};
    c.WatchList = GroupBox_DebugVal;
    c.LinkState = Edit_StatusBarCom;
    return c;
}

void TKdxProgOnline::EditorShown()
{
    // Showing the editor again during the wait does not restart it, and once following_ is set the
    // timer is not needed any more. The headings below are written on each call, so they take up
    // the current language.
    if (!following_ && !followStart_.isActive())
        followStart_.start();
    GridUserDebug->SetCell(0, 0, Lang().GetText(QStringLiteral("IDS_14")));
    GridUserDebug->SetColWidth(0, 150);
    GridUserDebug->SetCell(1, 0, Lang().GetText(QStringLiteral("IDS_15")));
    GridUserDebug->SetColWidth(1, 90);
}

// Remembers where Dbg_AddClick takes its name from. The flag says that the list holds registers,
// some of which need an index added to the name.
void TKdxProgOnline::WatchSource(QListWidget* list, bool registers)
{
    DebugAddList = list;
    DebugAddRegisters = registers;
}

void TKdxProgOnline::WatchAddMenu(QListWidget* list, bool registers, const QPoint& globalPos)
{
    // The source must be set before the menu opens: popup returns at once, and the choice arrives
    // later through the action's signal.
    WatchSource(list, registers);
    PopupMenu_DebugAdd->popup(globalPos);
}

TKdxEditView& TKdxProgOnline::View() const { return editor_.View(); }
CEditDocument& TKdxProgOnline::EditDocument() const { return editor_.EditDocument(); }
TsiLang& TKdxProgOnline::Lang() const { return editor_.Lang(); }

bool TKdxProgOnline::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        auto* m = static_cast<QMouseEvent*>(event);
        if (m->button() == Qt::RightButton && watched == GridUserDebug->viewport())
            GridUserDebugMouseDown(m);
    }
    // The base filter returns false, so the grid still handles the press itself after the row has
    // been made current.
    return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------- program control

void TKdxProgOnline::Btn_Prog_StartClick()
{
    // In start mode 2 the button only shows a message and sends nothing. Without a host the mode
    // is not checked and the program is started.
    if (host_ && host_->ProgramStartMode() == 2) {
        AppMessageBox(Lang().GetText(QStringLiteral("IDS_57")), Lang().GetText(QStringLiteral("IDS_58")),
                      MB_OK | MB_ICONINFORMATION, &editor_);
        return;
    }
    core_->StartProgram(BankNumber(editor_.ProgramBankIndex()), BankNumber(editor_.PositionBankIndex()));
}

void TKdxProgOnline::Btn_Prog_StopClick() { core_->StopProgram(); }
void TKdxProgOnline::Btn_Prog_PauseClick() { core_->PauseProgram(); }
void TKdxProgOnline::ProgStepFowardClick() { core_->StepNext(); }
void TKdxProgOnline::ProgStepBackClick() { core_->StepBack(); }

// Applies a debug state only when it differs from the one shown. Refreshes within the same state
// therefore leave the buttons alone, and the execution marks are cleared once, on entering the
// stopped state, not with each reply.
void TKdxProgOnline::SetDebugState(uint8_t state)
{
    if (state == ShownDebugState)
        return;
    DebugControls c{};
    if (DebugStateControls(state, &c)) {
        Btn_Prog_Start->setEnabled(c.Start);
        Btn_Prog_Stop->setEnabled(c.Stop);
        Btn_Prog_Pause->setEnabled(c.Pause);
        ProgStepBack->setEnabled(c.Step);
        ProgStepFoward->setEnabled(c.Step);
        MainMenu_Start->setEnabled(c.Start);
        MainMenu_Stop->setEnabled(c.Stop);
        MainMenu_Pause->setEnabled(c.Pause);
        MainMenu_Back->setEnabled(c.Step);
        MainMenu_FF->setEnabled(c.Step);
        // The text is locked while the program runs or is paused, which keeps its lines in step
        // with the line map used for the executing mark.
        View().SetTextReadOnly(c.ReadOnly);
        if (c.ClearMarks)
            View().ClearExecMarks();
    }
    ShownDebugState = state;
}

// The single refresh behind the start timer, replies, link changes, the decimals box and
// BuildWatchList. It works from the records the core holds and sends nothing itself: first the
// link, then the program panel, the executing line and the watch values.
void TKdxProgOnline::ShowState()
{
    if (!following_)
        return;
    auto text = [this](const char* key) { return Lang().GetText(QLatin1String(key)); };
    const bool connected = core_ && core_->Connected();
    SetTextIfChanged(Edit_StatusBarCom, connected ? QStringLiteral("Online") : QStringLiteral("Offline"));
    SetColorIfChanged(Edit_StatusBarCom, connected ? uint32_t(clOk) : uint32_t(clError));
    // Offline, the controls are disabled and the method ends here. The line number and watch
    // values keep what was last shown.
    if (!connected) {
        SetDebugState(kDebugOffline);
        SetTextIfChanged(Disp_ProgramStatus, text("IDS_45"));
        SetColorIfChanged(Disp_ProgramStatus, clError);
        return;
    }
    SetTextIfChanged(EditDebugVal, QString::number(core_->Records().DevStatus.DebugValue()));
    const uint8_t state = core_->Records().DevStatus.ProgramState();
    ProgramPanel panel;
    // A program state that ProgramStatePanel does not know leaves the text, the colour and the
    // buttons as they are.
    if (ProgramStatePanel(state, core_->Records().DevStatus.ProgramError(), text, &panel)) {
        SetTextIfChanged(Disp_ProgramStatus, panel.Text);
        SetColorIfChanged(Disp_ProgramStatus, panel.Color);
        SetDebugState(uint8_t(panel.DebugState));
        // Forgets the last counter on a stop. Otherwise a program stopped at counter 12 and next
        // seen running at 12 would count as already shown, and its line would get no mark.
        if (state == 0)
            LastShownPc = kNoPc;
    }

    const int pc = core_->Records().DevStatus.ProgramCounter();
    const TCompilerTables& compiled = editor_.Compiled();
    const int line = ExecutingLine(pc, state, LastShownPc, compiled.InstrToLine.data(), compiled.ProgramImage.Count,
                                   EditDocument().LineCount());
    // A result of -1 keeps the present mark, for instance when the counter has not moved since the
    // last refresh.
    if (line >= 0) {
        View().ClearExecMarks();
        View().AddExecMark(line);
        // The caret follows the executing line, except while the text's popup menu is open:
        // its items act on the line that was right-clicked.
        if (!editor_.TextMenuOpen()) {
            int caretLine = 0, column = 0;
            // Reads the position only for its column, so the caret moves down or up without
            // jumping sideways.
            View().getCursorPosition(&caretLine, &column);
            View().setCursorPosition(line, column);
            View().ensureCursorVisible();
        }
        // Stored only once a line has been marked. A counter that had no line is tried again at
        // the next refresh and can succeed after a compile has filled the map.
        LastShownPc = pc;
        // Lines count from 0 in the document and from 1 for the user.
        Edit_ProgCnt->setText(QString::number(line + 1));
    }
    // When the program is stopped the grid keeps its last values.
    if (state != 0)
        ShowWatchValues();
}

// ---------------------------------------------------------------- watch list

void TKdxProgOnline::Dbg_AddClick()
{
    QListWidget* list = DebugAddList;
    const QListWidgetItem* item = list ? list->currentItem() : nullptr;
    // A list can have a current item that is not selected; such an item is not added.
    if (!item || !item->isSelected())
        return;
    QString name = item->text();
    if (DebugAddRegisters) {
        const int row = FindRegister(name.toStdString());
        // An indexed register needs a number after its name, which the modal dialog asks for at
        // the mouse position. Other names are added as they stand.
        if (row >= 0 && RegisterTable[row].Indexed) {
            FGetVal->move(QCursor::pos());
            ShowModal(*FGetVal);
            name += FGetVal->SelectedIndex();
        }
    }
    const int rows = GridUserDebug->RowCount();
    // A name already in the grid is not added twice. The comparison comes after the index was
    // appended, so one register can be watched at several indexes.
    for (int r = 1; r < rows; ++r)
        if (GridUserDebug->Cell(0, r) == name)
            return;
    // The name goes to the empty first row, else to a new row, else over the last one. With rows =
    // 3 the grid grows to 4 and the name lands in row 3. When all kWatchEntries rows are taken,
    // the last is replaced and its value blanked, so the old number does not stand beside the new
    // name.
    if (GridUserDebug->Cell(0, 1).isEmpty()) {
        GridUserDebug->SetCell(0, 1, name);
    } else if (rows - 1 < kWatchEntries) {
        GridUserDebug->SetRowCount(rows + 1);
        GridUserDebug->SetCell(0, rows, name);
    } else {
        GridUserDebug->SetCell(0, kWatchEntries, name);
        GridUserDebug->SetCell(1, kWatchEntries, QString());
    }
    BuildWatchList();
}

void TKdxProgOnline::Dbg_DelClick()
{
    if (positionPanel_)
        positionPanel_->DeleteGridRow(GridUserDebug, GridUserDebug->currentRow() + 1, false);
    // The rows below the deleted one have moved up, so their names must be written to their new
    // slots.
    BuildWatchList();
}

void TKdxProgOnline::Dbg_DelAllClick()
{
    // The list keeps its slots until the next add, delete or compile.
    GridUserDebug->SetRowCount(2);
    // Row 1 survives the shrinking with its old contents, so both cells are blanked by hand.
    GridUserDebug->SetCell(0, 1, QString());
    GridUserDebug->SetCell(1, 1, QString());
}

void TKdxProgOnline::GridUserDebugMouseDown(QMouseEvent* e)
{
    // Below the last row rowAt gives -1 and the current cell stays. Right of the last column
    // columnAt gives -1, which becomes column 0.
    const int row = GridUserDebug->rowAt(e->position().toPoint().y());
    if (row >= 0)
        GridUserDebug->setCurrentCell(row, std::max(0, GridUserDebug->columnAt(e->position().toPoint().x())));
}

// Any state other than 0 counts as active, so a paused program and one in error do too. Without a
// core the answer is false.
bool TKdxProgOnline::ProgramActive() const { return core_ && core_->Records().DevStatus.ProgramState() != 0; }

// Resolves each name in the grid again and writes it to the core. It must run after a compile as
// well as after a change to the grid, because the index of a variable comes from the last
// compile's table.
void TKdxProgOnline::BuildWatchList()
{
    if (!core_)
        return;
    const int rows = std::min(GridUserDebug->RowCount() - 1, kWatchEntries);
    const TCompilerTables& compiled = editor_.Compiled();
    auto find = [&compiled](const std::string& n) { return compiled.FindVariable(n); };
    // Grid row r belongs to slot r - 1, since row 0 holds the headings. ShowWatchValues relies on
    // the same shift.
    for (int r = 1; r <= rows; ++r)
        core_->SetWatchEntry(r - 1, WatchSlotForName(GridUserDebug->Cell(0, r), find));
    // A row added or a compile's new line map: shown from the values held.
    ShowState();
}

void TKdxProgOnline::ShowWatchValues()
{
    const int rows = std::min(GridUserDebug->RowCount() - 1, kWatchEntries);
    const QChar separator = UserDecimalPoint();
    for (int r = 1; r <= rows; ++r) {
        if (GridUserDebug->Cell(0, r).isEmpty())
            continue;
        // Whether a name was resolved is read from the slot, not worked out again. A neutral slot
        // shows an empty cell, so an unknown name is not mistaken for one with the value 0.
        const QString value =
            IsNeutral(core_->Records().WatchList[r - 1])
                ? QString()
                : WatchValueText(core_->Records().WatchValues[r - 1], UpDown_DebugDecp->value(), separator);
        if (GridUserDebug->Cell(1, r) != value)
            GridUserDebug->SetCell(1, r, value);
    }
}

// ---------------------------------------------------------------- breakpoint

void TKdxProgOnline::LineBreakpointSetClick()
{
    const int line = EditDocument().CaretLine();
    int target = 0, instruction = 0;
    const TCompilerTables& compiled = editor_.Compiled();
    // When no instruction follows, only a status message appears and an earlier breakpoint stays
    // in force.
    if (!BreakpointTarget(line, compiled.InstrToLine.data(), compiled.ProgramImage.Count, &target, &instruction)) {
        editor_.ShowStatus(Lang().GetText(QStringLiteral("IDS_900")), ColorFromBGR(clError), 75);
        return;
    }
    // There is one breakpoint at a time, so the old mark goes before the new one is set.
    View().ClearBreakMarks();
    View().SetBreakMarkStyle(ICompileConsole::MarkPause);
    View().AddBreakMark(target);
    // The editor keeps the text line while the core gets the instruction index; both come from the
    // same record of the map.
    editor_.BreakpointLine = target;
    core_->SetBreakpoint(uint32_t(instruction));
}

void TKdxProgOnline::LineBreakpointResetClick()
{
    core_->ClearBreakpoint();
    editor_.BreakpointLine = -1;
    View().ClearBreakMarks();
}

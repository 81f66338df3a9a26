// The online side of the program editor: program control, the executing line and the watch
// list, on the editor window's controls.
#include "editor/online/tfkdxprog_online.h"

#include "common/userlocale.h"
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
#include "studio/device/devstatus.h"
#include "studio/device/watch.h"
#include "studio/core/studiocore.h"

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>

TKdxProgOnline* KdxProgOnline = nullptr;

namespace {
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

void SetColorIfChanged(QWidget* w, uint32_t bgr)
{
    const QColor c = ColorFromBGR(bgr);
    if (WidgetColor(w) != c)
        SetWidgetColor(w, c);
}

bool IsNeutral(const WatchEntry& e) { return e.Kind == WatchEntry::kUserVariable && e.Index == kNeutralWatchIndex; }
} // namespace

TKdxProgOnline::TKdxProgOnline(TFKdxProg& editor)
    : editor_(editor)
    , Btn_Prog_Start(editor.Btn_Prog_Start)
    , Btn_Prog_Stop(editor.Btn_Prog_Stop)
    , Btn_Prog_Pause(editor.Btn_Prog_Pause)
    , ProgStepBack(editor.ProgStepBack)
    , ProgStepFoward(editor.ProgStepFoward)
    , MainMenu_Start(editor.MainMenu_Start)
    , MainMenu_Stop(editor.MainMenu_Stop)
    , MainMenu_Pause(editor.MainMenu_Pause)
    , MainMenu_Back(editor.MainMenu_Back)
    , MainMenu_FF(editor.MainMenu_FF)
    , ComboBox_ProgBank(editor.ComboBox_ProgBank)
    , ComboBox_PosBank(editor.ComboBox_PosBank)
    , Disp_ProgramStatus(editor.Disp_ProgramStatus)
    , Edit_ProgCnt(editor.Edit_ProgCnt)
    , EditDebugVal(editor.EditDebugVal)
    , Edit_StatusBarCom(editor.Edit_StatusBarCom)
    , ListBox_Regs(editor.ListBox_Regs)
    , ListBox_Var(editor.ListBox_Var)
    , GridUserDebug(editor.GridUserDebug)
    , UpDown_DebugDecp(editor.UpDown_DebugDecp)
{
    connect(Btn_Prog_Start, &QPushButton::clicked, this, &TKdxProgOnline::Btn_Prog_StartClick);
    connect(Btn_Prog_Stop, &QPushButton::clicked, this, &TKdxProgOnline::Btn_Prog_StopClick);
    connect(Btn_Prog_Pause, &QPushButton::clicked, this, &TKdxProgOnline::Btn_Prog_PauseClick);
    connect(ProgStepBack, &QPushButton::clicked, this, &TKdxProgOnline::ProgStepBackClick);
    connect(ProgStepFoward, &QPushButton::clicked, this, &TKdxProgOnline::ProgStepFowardClick);
    connect(MainMenu_Start, &QAction::triggered, this, [this] { MainMenu_StartClick(); });
    connect(MainMenu_Stop, &QAction::triggered, this, [this] { MainMenu_StopClick(); });
    connect(MainMenu_Pause, &QAction::triggered, this, [this] { MainMenu_PauseClick(); });
    connect(MainMenu_Back, &QAction::triggered, this, [this] { MainMenu_BackClick(); });
    connect(MainMenu_FF, &QAction::triggered, this, [this] { MainMenu_FFClick(); });
    connect(editor.LineBreakpointSet, &QAction::triggered, this, [this] { LineBreakpointSetClick(); });
    connect(editor.LineBreakpointReset, &QAction::triggered, this, [this] { LineBreakpointResetClick(); });

    connect(editor.Dbg_Del, &QAction::triggered, this, &TKdxProgOnline::Dbg_DelClick);
    connect(editor.Dbg_DelAll, &QAction::triggered, this, &TKdxProgOnline::Dbg_DelAllClick);
    connect(editor.MenuItem1, &QAction::triggered, this, &TKdxProgOnline::Dbg_AddClick);
    QMenu* debugMenu = editor.PopupMenu_Debug;
    QMenu* debugAddMenu = editor.PopupMenu_DebugAdd;
    GridUserDebug->setContextMenuPolicy(Qt::CustomContextMenu);
    GridUserDebug->viewport()->installEventFilter(this);
    connect(GridUserDebug, &QWidget::customContextMenuRequested, this,
            [this, debugMenu](const QPoint& p) { debugMenu->popup(GridUserDebug->viewport()->mapToGlobal(p)); });
    for (QListWidget* l : {ListBox_Regs, ListBox_Var}) {
        l->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(l, &QWidget::customContextMenuRequested, this,
                [debugAddMenu, l](const QPoint& p) { debugAddMenu->popup(l->viewport()->mapToGlobal(p)); });
        l->viewport()->installEventFilter(this);
    }
    editor.SetOnline(this);
}

TKdxProgOnline::~TKdxProgOnline() { editor_.SetOnline(nullptr); }

TKdxEditView& TKdxProgOnline::View() const { return editor_.View(); }
CEditDocument& TKdxProgOnline::EditDocument() const { return editor_.EditDocument(); }
TsiLang& TKdxProgOnline::Lang() const { return editor_.Lang(); }

bool TKdxProgOnline::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        auto* m = static_cast<QMouseEvent*>(event);
        if (m->button() == Qt::RightButton) {
            if (watched == ListBox_Regs->viewport())
                ListBox_RegsMouseDown(m);
            else if (watched == ListBox_Var->viewport())
                ListBox_VarMouseDown(m);
            else if (watched == GridUserDebug->viewport())
                GridUserDebugMouseDown(m);
        }
    }
    return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------- program control

void TKdxProgOnline::Btn_Prog_StartClick()
{
    if (host_ && host_->ProgramStartMode() == 2) {
        AppMessageBox(Lang().GetText(QStringLiteral("IDS_57")), Lang().GetText(QStringLiteral("IDS_58")),
                      MB_OK | MB_ICONINFORMATION, &editor_);
        return;
    }
    core_->StartProgram(BankNumber(ComboBox_ProgBank->currentIndex()), BankNumber(ComboBox_PosBank->currentIndex()));
}

void TKdxProgOnline::Btn_Prog_StopClick() { core_->StopProgram(); }
void TKdxProgOnline::Btn_Prog_PauseClick() { core_->PauseProgram(); }
void TKdxProgOnline::ProgStepFowardClick() { core_->StepNext(); }
void TKdxProgOnline::ProgStepBackClick() { core_->StepBack(); }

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
        View().SetTextReadOnly(c.ReadOnly);
        if (c.ClearMarks)
            View().ClearExecMarks();
    }
    ShownDebugState = state;
}

// The online part of the 40 ms tick: it touches the editor only where something changed.
void TKdxProgOnline::MainTimerOnline()
{
    auto text = [this](const char* key) { return Lang().GetText(QLatin1String(key)); };
    const bool connected = core_ && core_->Connected();
    SetTextIfChanged(Edit_StatusBarCom, connected ? QStringLiteral("Online") : QStringLiteral("Offline"));
    SetColorIfChanged(Edit_StatusBarCom, connected ? uint32_t(clOk) : uint32_t(clError));
    if (!connected) {
        SetDebugState(kDebugOffline);
        SetTextIfChanged(Disp_ProgramStatus, text("IDS_45"));
        SetColorIfChanged(Disp_ProgramStatus, clError);
        return;
    }
    SetTextIfChanged(EditDebugVal, QString::number(core_->Records().DevStatus.DebugValue()));
    const uint8_t state = core_->Records().DevStatus.ProgramState();
    ProgramPanel panel;
    if (ProgramStatePanel(state, core_->Records().DevStatus.ProgramError(), text, &panel)) {
        SetTextIfChanged(Disp_ProgramStatus, panel.Text);
        SetColorIfChanged(Disp_ProgramStatus, panel.Color);
        SetDebugState(uint8_t(panel.DebugState));
        if (state == 0)
            LastShownPc = kNoPc;
    }

    const int pc = core_->Records().DevStatus.ProgramCounter();
    const TCompilerTables& compiled = editor_.Compiled();
    const int line = ExecutingLine(pc, state, LastShownPc, compiled.InstrToLine.data(), compiled.ProgramImage.Count,
                                   EditDocument().LineCount());
    if (line >= 0) {
        View().ClearExecMarks();
        View().AddExecMark(line);
        // The caret follows the executing line, except while the text's popup menu is open:
        // its items act on the line that was right-clicked.
        if (!editor_.PopupMenuHelp->isVisible()) {
            int caretLine = 0, column = 0;
            View().getCursorPosition(&caretLine, &column);
            View().setCursorPosition(line, column);
            View().ensureCursorVisible();
        }
        LastShownPc = pc;
        Edit_ProgCnt->setText(QString::number(line + 1));
    }
    if (state != 0)
        ShowWatchValues();
}

// ---------------------------------------------------------------- watch list

void TKdxProgOnline::Dbg_AddClick()
{
    QListWidget* list = DebugAddList ? DebugAddList : ListBox_Regs;
    const QListWidgetItem* item = list->currentItem();
    if (!item || !item->isSelected())
        return;
    QString name = item->text();
    if (list == ListBox_Regs) {
        const int row = FindRegister(name.toStdString());
        if (row >= 0 && RegisterTable[row].Indexed) {
            FGetVal->move(QCursor::pos());
            ShowModal(*FGetVal);
            name += FGetVal->SelectedIndex();
        }
    }
    const int rows = GridUserDebug->RowCount();
    for (int r = 1; r < rows; ++r)
        if (GridUserDebug->Cell(0, r) == name)
            return;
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
    BuildWatchList();
}

void TKdxProgOnline::Dbg_DelAllClick()
{
    // The list keeps its slots until the next add, delete or compile.
    GridUserDebug->SetRowCount(2);
    GridUserDebug->SetCell(0, 1, QString());
    GridUserDebug->SetCell(1, 1, QString());
}

namespace {
// The right button selects the item under the pointer, whichever item was selected before.
void SelectItemAt(QListWidget* list, QMouseEvent* e)
{
    if (QListWidgetItem* item = list->itemAt(e->position().toPoint())) {
        list->setCurrentItem(item);
        item->setSelected(true);
    }
}
} // namespace

void TKdxProgOnline::ListBox_RegsMouseDown(QMouseEvent* e)
{
    DebugAddList = ListBox_Regs;
    SelectItemAt(ListBox_Regs, e);
}

void TKdxProgOnline::ListBox_VarMouseDown(QMouseEvent* e)
{
    DebugAddList = ListBox_Var;
    SelectItemAt(ListBox_Var, e);
}

void TKdxProgOnline::GridUserDebugMouseDown(QMouseEvent* e)
{
    const int row = GridUserDebug->rowAt(e->position().toPoint().y());
    if (row >= 0)
        GridUserDebug->setCurrentCell(row, std::max(0, GridUserDebug->columnAt(e->position().toPoint().x())));
}

bool TKdxProgOnline::ProgramActive() const { return core_ && core_->Records().DevStatus.ProgramState() != 0; }

void TKdxProgOnline::BuildWatchList()
{
    if (!core_)
        return;
    const int rows = std::min(GridUserDebug->RowCount() - 1, kWatchEntries);
    const TCompilerTables& compiled = editor_.Compiled();
    auto find = [&compiled](const std::string& n) { return compiled.FindVariable(n); };
    for (int r = 1; r <= rows; ++r)
        core_->SetWatchEntry(r - 1, WatchSlotForName(GridUserDebug->Cell(0, r), find));
}

void TKdxProgOnline::ShowWatchValues()
{
    const int rows = std::min(GridUserDebug->RowCount() - 1, kWatchEntries);
    const QChar separator = UserDecimalPoint();
    for (int r = 1; r <= rows; ++r) {
        if (GridUserDebug->Cell(0, r).isEmpty())
            continue;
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
    if (!BreakpointTarget(line, compiled.InstrToLine.data(), compiled.ProgramImage.Count, &target, &instruction)) {
        editor_.ShowStatus(Lang().GetText(QStringLiteral("IDS_900")), ColorFromBGR(clError), 75);
        return;
    }
    View().ClearBreakMarks();
    View().SetBreakMarkStyle(ICompileConsole::MarkPause);
    View().AddBreakMark(target);
    editor_.BreakpointLine = target;
    core_->SetBreakpoint(uint32_t(instruction));
}

void TKdxProgOnline::LineBreakpointResetClick()
{
    core_->ClearBreakpoint();
    editor_.BreakpointLine = -1;
    View().ClearBreakMarks();
}

// The online side of the program editor: program control, the executing line, the watch
// list, the popup menu of the text and the help pages.
#include "editor/windows/tfkdxprog.h"

#include "common/userlocale.h"
#include "common/win1250.h"
#include "editor/wizards/inserthelp.h"
#include "editor/wizards/modal.h"
#include "editor/online/programonline.h"
#include "editor/windows/reftexts.h"
#include "editor/windows/tfgetval.h"
#include "editor/online/uploadprotocol.h"
#include "language/compiler.h"
#include "language/keywords.h"
#include "editor/windows/editorhost.h"
#include "editor/windows/positionpanel.h"
#include "platform/colors.h"
#include "platform/msgbox.h"
#include "platform/stringgrid.h"
#include "studio/device/commands.h"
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
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>

namespace {
InsertHelp& Generators()
{
    static InsertHelp generators;
    return generators;
}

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

// ---------------------------------------------------------------- window openers

void TFKdxProg::Btn_PosPanelClick()
{
    if (host_)
        host_->ShowStudioWindow("FPosPanel");
}
void TFKdxProg::Btn_PreviewPanelClick()
{
    if (host_)
        host_->ShowStudioWindow("FPreview");
}
void TFKdxProg::Btn_VisualisationClick()
{
    if (host_)
        host_->ShowStudioWindow("FVisualisation");
}
void TFKdxProg::Action_ManualControllExecute()
{
    if (host_)
        host_->ShowStudioWindow("FJog");
}
void TFKdxProg::Pomoc1Click()
{
    if (host_)
        host_->ShowStudioWindow("FKdxHelp");
}

bool TFKdxProg::eventFilter(QObject* watched, QEvent* event)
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
    return TForm<QDialog>::eventFilter(watched, event);
}

int TFKdxProg::InstrLine(int instruction) const
{
    if (instruction < 0 || instruction >= kMaxRecords)
        return -1;
    const int line = InstrToLine[size_t(instruction)];
    return line >= 0 && line < EditDocument().LineCount() ? line : -1;
}

int TFKdxProg::LineInstr(int line) const
{
    if (line < 0 || line >= kMaxSourceLines || line >= EditDocument().LineCount())
        return -1;
    return LineToInstr[size_t(line)];
}

// ---------------------------------------------------------------- program control

void TFKdxProg::Btn_Prog_StartClick()
{
    if (host_ && host_->ProgramStartMode() == 2) {
        AppMessageBox(Lang().GetText(QStringLiteral("IDS_57")), Lang().GetText(QStringLiteral("IDS_58")),
                      MB_OK | MB_ICONINFORMATION, this);
        return;
    }
    Studio->Send(
        ReqProgramStart(BankNumber(ComboBox_ProgBank->currentIndex()), BankNumber(ComboBox_PosBank->currentIndex())));
}

void TFKdxProg::Btn_Prog_StopClick() { Studio->Send(ReqProgramStop()); }
void TFKdxProg::Btn_Prog_PauseClick() { Studio->Send(ReqProgramPause()); }
void TFKdxProg::ProgStepFowardClick() { Studio->Send(ReqStepNext()); }
void TFKdxProg::ProgStepBackClick() { Studio->Send(ReqStepBack()); }

void TFKdxProg::SetDebugState(uint8_t state)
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
void TFKdxProg::MainTimerOnline()
{
    auto text = [this](const char* key) { return Lang().GetText(QLatin1String(key)); };
    const bool connected = Studio && Studio->Connected();
    SetTextIfChanged(Edit_StatusBarCom, connected ? QStringLiteral("Online") : QStringLiteral("Offline"));
    SetColorIfChanged(Edit_StatusBarCom, connected ? uint32_t(clOk) : uint32_t(clError));
    if (!connected) {
        SetDebugState(kDebugOffline);
        SetTextIfChanged(Disp_ProgramStatus, text("IDS_45"));
        SetColorIfChanged(Disp_ProgramStatus, clError);
        return;
    }
    SetTextIfChanged(EditDebugVal, QString::number(Studio->Device.DevStatus.DebugValue()));
    const uint8_t state = Studio->Device.DevStatus.ProgramState();
    ProgramPanel panel;
    if (ProgramStatePanel(state, Studio->Device.DevStatus.ProgramError(), text, &panel)) {
        SetTextIfChanged(Disp_ProgramStatus, panel.Text);
        SetColorIfChanged(Disp_ProgramStatus, panel.Color);
        SetDebugState(uint8_t(panel.DebugState));
        if (state == 0)
            LastShownPc = kNoPc;
    }

    const int pc = Studio->Device.DevStatus.ProgramCounter();
    const int line =
        ExecutingLine(pc, state, LastShownPc, InstrToLine.data(), ProgramImage.Count, EditDocument().LineCount());
    if (line >= 0) {
        View().ClearExecMarks();
        View().AddExecMark(line);
        int caretLine = 0, column = 0;
        View().getCursorPosition(&caretLine, &column);
        View().setCursorPosition(line, column);
        View().ensureCursorVisible();
        LastShownPc = pc;
        Edit_ProgCnt->setText(QString::number(line + 1));
    }
    if (state != 0)
        ShowWatchValues();
}

// ---------------------------------------------------------------- watch list

void TFKdxProg::Dbg_AddClick()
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

void TFKdxProg::Dbg_DelClick()
{
    if (positionPanel_)
        positionPanel_->DeleteGridRow(GridUserDebug, GridUserDebug->currentRow() + 1, false);
    BuildWatchList();
}

void TFKdxProg::Dbg_DelAllClick()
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

void TFKdxProg::ListBox_RegsMouseDown(QMouseEvent* e)
{
    DebugAddList = ListBox_Regs;
    SelectItemAt(ListBox_Regs, e);
}

void TFKdxProg::ListBox_VarMouseDown(QMouseEvent* e)
{
    DebugAddList = ListBox_Var;
    SelectItemAt(ListBox_Var, e);
}

void TFKdxProg::GridUserDebugMouseDown(QMouseEvent* e)
{
    const int row = GridUserDebug->rowAt(e->position().toPoint().y());
    if (row >= 0)
        GridUserDebug->setCurrentCell(row, std::max(0, GridUserDebug->columnAt(e->position().toPoint().x())));
}

void TFKdxProg::BuildWatchList()
{
    const int rows = std::min(GridUserDebug->RowCount() - 1, kWatchEntries);
    auto find = [](const std::string& n) { return FindVariable(n); };
    for (int r = 1; r <= rows; ++r)
        Studio->Device.WatchList[r - 1] = WatchSlotForName(GridUserDebug->Cell(0, r), find);
}

void TFKdxProg::ShowWatchValues()
{
    const int rows = std::min(GridUserDebug->RowCount() - 1, kWatchEntries);
    const QChar separator = UserDecimalPoint();
    for (int r = 1; r <= rows; ++r) {
        if (GridUserDebug->Cell(0, r).isEmpty())
            continue;
        const QString value =
            IsNeutral(Studio->Device.WatchList[r - 1])
                ? QString()
                : WatchValueText(Studio->Device.WatchValues[r - 1], UpDown_DebugDecp->value(), separator);
        if (GridUserDebug->Cell(1, r) != value)
            GridUserDebug->SetCell(1, r, value);
    }
}

// ---------------------------------------------------------------- popup menu of the text

void TFKdxProg::MenuHelpClick(QAction* item)
{
    const QString name = item->objectName();
    const int line = EditDocument().CaretLine();

    if (name == QLatin1String("LineBreakpointSet")) {
        int target = 0, instruction = 0;
        if (!BreakpointTarget(line, InstrToLine.data(), ProgramImage.Count, &target, &instruction)) {
            ShowStatus(Lang().GetText(QStringLiteral("IDS_900")), ColorFromBGR(clError), 75);
            return;
        }
        View().ClearBreakMarks();
        View().SetBreakMarkStyle(ICompileConsole::MarkPause);
        View().AddBreakMark(target);
        BreakpointLine = target;
        Studio->Send(ReqBreakpoint(uint32_t(instruction)));
        return;
    }
    if (name == QLatin1String("LineBreakpointReset")) {
        Studio->Send(ReqClearBreakpoint());
        BreakpointLine = -1;
        View().ClearBreakMarks();
        return;
    }

    // Line commands and generators change the text also while it is read-only (a program
    // runs). What they change is a change like any other: the text is modified and no
    // longer compiled, so that it is not lost without a question.
    const bool readOnly = View().isReadOnly();
    View().setReadOnly(false);
    if (name == QLatin1String("LineCUT")) {
        if (line < EditDocument().LineCount()) {
            LineClipboard = EditDocument().Line(line);
            EditDocument().DeleteLine(line);
        }
    } else if (name == QLatin1String("LineCOPY")) {
        if (line < EditDocument().LineCount())
            LineClipboard = EditDocument().Line(line);
    } else if (name == QLatin1String("LinePASTE")) {
        EditDocument().InsertLine(line, Win1250ToQString(LineClipboard));
    } else {
        Generators().Run(name, EditDocument(), line);
    }
    View().setReadOnly(readOnly);
}

// ---------------------------------------------------------------- help pages

void TFKdxProg::PageControl_HelpChange()
{
    Memo_CmdInfo->clear();
    QWidget* page = PageControl_Help->currentWidget();
    bool watch = false;
    if (page == TabSheet_Var) {
        watch = true;
        ListBox_Var->clear();
        for (int i = 0; i < VariableCount && i < kMaxVariables; ++i)
            ListBox_Var->addItem(Win1250ToQString(VariableTable[size_t(i)].Name));
    } else if (page == TabSheet_Regs) {
        watch = Studio->Device.DevStatus.ProgramState() != 0;
    } else if (page == TabSheet_Labels) {
        int lastLabelLine = 0;
        ScanLabels(EditDocument(), &lastLabelLine);
        ListBox_Labels->clear();
        for (int i = 0; i < LabelCount && i < kMaxLabels; ++i)
            ListBox_Labels->addItem(Win1250ToQString(LabelTable[size_t(i)].Name));
    }
    GroupBox_DebugVal->setVisible(watch);
    Memo_CmdInfo->setVisible(!watch);
}

void TFKdxProg::ListBox_CmdClick()
{
    if (const QListWidgetItem* item = ListBox_Cmd->currentItem())
        Memo_CmdInfo->setPlainText(GetCommandHelp(item->text()));
}

void TFKdxProg::ListBox_RegsClick()
{
    if (const QListWidgetItem* item = ListBox_Regs->currentItem())
        Memo_CmdInfo->setPlainText(GetRegisterHelp(item->text()));
}

void TFKdxProg::ListBox_LabelsClick()
{
    const QListWidgetItem* item = ListBox_Labels->currentItem();
    if (!item)
        return;
    const std::string name = QStringToWin1250(item->text());
    int target = -1;
    for (int i = 0; i < LabelCount && i < kMaxLabels; ++i) {
        const sLabel& label = LabelTable[size_t(i)];
        if (label.Name != name || label.Address < 0 || label.Address >= ProgramImage.Count)
            continue;
        const int line = InstrLine(label.Address);
        if (line >= 0)
            target = line; // with duplicate names the last one wins
    }
    if (target < 0)
        return;
    int caretLine = 0, column = 0;
    View().getCursorPosition(&caretLine, &column);
    View().setCursorPosition(target, 0);
    View().ensureLineVisible(target);
}

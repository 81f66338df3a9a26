// The online side of the program editor: program control, the executing line, the watch
// list, the popup menu of the text and the help pages.
#include "editor/tfkdxprog.h"

#include "language/compiler.h"
#include "studio/windows/startup.h"

#include <QAction>
#include <QListWidget>
#include <QMouseEvent>

void TFKdxProg::Btn_Prog_StartClick() {}
void TFKdxProg::Btn_Prog_StopClick() {}
void TFKdxProg::Btn_Prog_PauseClick() {}
void TFKdxProg::ProgStepFowardClick() {}
void TFKdxProg::ProgStepBackClick() {}
void TFKdxProg::SetDebugState(uint8_t) {}
void TFKdxProg::MainTimerOnline() {}
void TFKdxProg::Dbg_AddClick() {}
void TFKdxProg::Dbg_DelClick() {}
void TFKdxProg::Dbg_DelAllClick() {}
void TFKdxProg::ListBox_RegsMouseDown(QMouseEvent*) {}
void TFKdxProg::ListBox_VarMouseDown(QMouseEvent*) {}
void TFKdxProg::BuildWatchList() {}
void TFKdxProg::ShowWatchValues() {}
void TFKdxProg::MenuHelpClick(QAction*) {}
void TFKdxProg::PageControl_HelpChange() {}
void TFKdxProg::ListBox_CmdClick() {}
void TFKdxProg::ListBox_RegsClick() {}
void TFKdxProg::ListBox_LabelsClick() {}

// These buttons and actions find their window by its instance name at each click, so the string
// must match that name exactly.
void TFKdxProg::Btn_PosPanelClick() { ShowWindow(StudioWindow("FPosPanel")); }
void TFKdxProg::Btn_PreviewPanelClick() { ShowWindow(StudioWindow("FPreview")); }
void TFKdxProg::Btn_VisualisationClick() { ShowWindow(StudioWindow("FVisualisation")); }
void TFKdxProg::Action_ManualControllExecute() { ShowWindow(StudioWindow("FJog")); }
void TFKdxProg::Pomoc1Click() { ShowWindow(StudioWindow("FKdxHelp")); }

// Watches for right presses on the two lists and hands each to its list's handler. The event is
// not consumed: it still goes on to the base class, so normal handling follows.
bool TFKdxProg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        // The cast is valid because the event type was checked first.
        auto* m = static_cast<QMouseEvent*>(event);
        if (m->button() == Qt::RightButton) {
            // Compared with the viewport, since a Qt scroll area receives its mouse events there
            // and not on the list itself.
            if (watched == ListBox_Regs->viewport())
                ListBox_RegsMouseDown(m);
            else if (watched == ListBox_Var->viewport())
                ListBox_VarMouseDown(m);
        }
    }
    return TForm<QDialog>::eventFilter(watched, event);
}

// Gives -1 for an instruction outside the table or without a line in the text.
int TFKdxProg::InstrLine(int instruction) const
{
    if (instruction < 0 || instruction >= kMaxRecords)
        return -1;
    const int line = InstrToLine[size_t(instruction)];
    // The text may be shorter than the stored line: with 10 lines, a stored 10 gives -1 and 9 is
    // returned.
    return line >= 0 && line < LMDEditDocument1->LineCount() ? line : -1;
}

// The reverse lookup; the line must fit both the table and the present text.
int TFKdxProg::LineInstr(int line) const
{
    if (line < 0 || line >= kMaxSourceLines || line >= LMDEditDocument1->LineCount())
        return -1;
    return LineToInstr[size_t(line)];
}

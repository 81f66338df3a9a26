#pragma once
#include "editor/windows/editoronline.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <cstdint>

class CEditDocument;
class IEditorHost;
class IPositionPanel;
class QAction;
class QGroupBox;
class QMenu;
class QEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QMouseEvent;
class QPushButton;
class QSpinBox;
class TFKdxProg;
class TKdxEditView;
class TStringGrid;
class TsiLang;

// The program editor's online side: the control of the program in the controller (start,
// stop, pause, the steps and the breakpoint), the program's state and executing line, and the
// watch list. It makes its own controls on the editor window, which places them; the studio
// makes it at start-up and attaches it to the editor, which calls it when it is shown and
// after a compile. From the editor's first show on it follows the studio core's signals.
class StudioCore;

class TKdxProgOnline : public QObject, public IEditorOnline {
    Q_OBJECT
public:
    explicit TKdxProgOnline(TFKdxProg& editor);
    ~TKdxProgOnline() override;

    // The studio around the editor and its position table, handed over once they exist.
    void SetHost(IEditorHost* host) { host_ = host; }
    void SetPositionPanel(IPositionPanel* panel) { positionPanel_ = panel; }
    // The studio core it sends through and whose replies, watch values and link state it
    // follows.
    void AttachCore(StudioCore* core);

    void Btn_Prog_StartClick();
    void Btn_Prog_StopClick();
    void Btn_Prog_PauseClick();
    void ProgStepFowardClick();
    void ProgStepBackClick();
    void MainMenu_StartClick() { Btn_Prog_StartClick(); }
    void MainMenu_StopClick() { Btn_Prog_StopClick(); }
    void MainMenu_PauseClick() { Btn_Prog_PauseClick(); }
    void MainMenu_FFClick() { ProgStepFowardClick(); }
    void MainMenu_BackClick() { ProgStepBackClick(); }
    // The breakpoint items of the text's popup menu, at the caret's line.
    void LineBreakpointSetClick();
    void LineBreakpointResetClick();
    void SetDebugState(uint8_t state);
    // The link state, the program's state, its executing line and the watch values as the core
    // holds them; each control is touched only where it changed. Nothing before the editor
    // was first shown and one tick period has passed.
    void ShowState();
    void Dbg_AddClick();
    void Dbg_DelClick();
    void Dbg_DelAllClick();
    // The right button on the watch grid selects the row under the pointer.
    void GridUserDebugMouseDown(QMouseEvent* e);
    void BuildWatchList() override;
    bool ProgramActive() const override;
    EditorOnlineControls Controls() const override;
    void EditorShown() override;
    void LanguageSwitched() override { ShowState(); }
    void WatchSource(QListWidget* list, bool registers) override;
    void WatchAddMenu(QListWidget* list, bool registers, const QPoint& globalPos) override;
    void ShowWatchValues();
    // The list the watch popup was opened on, and whether it is the register list.
    QListWidget* DebugAddList = nullptr;
    bool DebugAddRegisters = false;
    int32_t LastShownPc = 0xFFFF;
    int32_t ShownDebugState = 0;

protected:
    // The right button on the watch grid.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<StudioCore> core_;
    // The state shows from one period of the editor's tick (40 ms) after the window's first
    // show on; until then the controls stay as they were made.
    static constexpr int kTickMs = 40;
    QTimer followStart_;
    bool following_ = false;
    TKdxEditView& View() const;
    CEditDocument& EditDocument() const;
    TsiLang& Lang() const;

    TFKdxProg& editor_;
    IEditorHost* host_ = nullptr;
    IPositionPanel* positionPanel_ = nullptr;
    void BuildProgramControl();
    void BuildWatchGroup();
    void BuildMenus();

    // This side's controls, made on the editor window; null once the window deleted them.
    QPointer<QGroupBox> GroupBox10;
    QPushButton* Btn_Prog_Start;
    QPushButton* Btn_Prog_Stop;
    QPushButton* Btn_Prog_Pause;
    QPushButton* ProgStepBack;
    QPushButton* ProgStepFoward;
    QLabel* Disp_ProgramStatus;
    QLabel* Label2;
    QLineEdit* Edit_ProgCnt;
    QLineEdit* EditDebugVal;
    QPointer<QGroupBox> GroupBox_DebugVal;
    QLabel* Label9;
    QSpinBox* UpDown_DebugDecp;
    TStringGrid* GridUserDebug;
    QPointer<QLineEdit> Edit_StatusBarCom;
    QPointer<QAction> MainMenu_Start;
    QPointer<QAction> MainMenu_Stop;
    QPointer<QAction> MainMenu_Pause;
    QPointer<QAction> MainMenu_Back;
    QPointer<QAction> MainMenu_FF;
    QPointer<QAction> LineBreakpointSet;
    QPointer<QAction> LineBreakpointReset;
    QPointer<QMenu> PopupMenu_Debug;
    QPointer<QMenu> PopupMenu_DebugAdd;
};

// Made with the windows at start-up.
extern TKdxProgOnline* KdxProgOnline;

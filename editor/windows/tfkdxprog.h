#pragma once
#include "editor/core/editordocument.h"
#include "editor/core/wizardsources.h"
#include "editor/windows/editorstate.h"
#include "editor/windows/kdxview.h"
#include "editor/windows/programeditor.h"
#include "editor/core/programfile.h"
#include "editor/windows/textsearch.h"
#include "language/interfaces.h"
#include "platform/formbase.h"

#include <QDialog>
#include <QTimer>
#include <cstdint>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QFileDialog;
class QGroupBox;
class QHBoxLayout;
class QVBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTextEdit;
class QWidget;
class TStringGrid;
class IEditorHost;
class IEditorOnline;
class IPositionPanel;
class CKdlCompiler;

// The program editor: the program text, its files, the compile, the console and the help
// pages, with places for the online side's controls (IEditorOnline). It owns the compiler it
// compiles with and is its program source and console; the others read what the compile left
// through Compiled().
class TFKdxProg : public TForm<QDialog>,
                  public ICompileConsole,
                  public IProgramEditor,
                  public IPositionTableEditor,
                  public IWizardSources {
    Q_OBJECT
public:
    explicit TFKdxProg(QWidget* parent = nullptr);
    ~TFKdxProg() override;

    void FormCreate() override;
    void FormShow() override;
    void FormClose() override;

    // The studio around the editor and its position table, handed over once they exist.
    void SetHost(IEditorHost* host) { host_ = host; }
    void SetPositionPanel(IPositionPanel* panel) { positionPanel_ = panel; }
    // The online side, attached at start-up: its controls go to their places (null detaches it).
    void SetOnline(IEditorOnline* online);

    // The editor's state: the program's file and changes, the status line, the panels, the
    // line clipboard and the find options.
    TEditorState& State() { return state_; }
    const TEditorState& State() const { return state_; }

    // The program text's view, made when first needed: at the first show, or when anything
    // first asks for the text. An editor without it holds an empty text.
    TKdxEditView& View() const;
    bool ViewMade() const { return view_ != nullptr; }

    // The document the compiler, the writing aids and the position table work on.
    IEditorDocument& Document();
    IProgramSource& Source();
    CEditDocument& EditDocument() override;
    const CEditDocument& EditDocument() const;

    // --- program files ---
    void LoadProgram(const QString& path);
    // False when the program or a companion could not be written (a box said why).
    bool SaveProgram(const QString& path);
    void Nowyprogram1Click();
    void Btn_ProgramOpenClick();
    void Otwrz1Click() { Btn_ProgramOpenClick(); }
    // Save and Save As: true when the program was written.
    bool actSaveProgramExecute();
    bool actSaveProgramAsExecute();
    void actSavePosTableExecute() override;
    void actLoadPosTableExecute() override;
    // The question before unsaved text would go (IDS_12); true when the caller may go on.
    // withCancel adds a Cancel button (ending the studio).
    bool AskSaveChanges(bool withCancel);
    // Ending the studio: false keeps it open.
    bool CanClose() override;
    int ProgramBankIndex() const override;
    int PositionBankIndex() const override;
    void ShowStopReport(const QString& text, bool red) override;
    void EndStopReport() override;
    void LanguageSwitched() override;

    // --- compile and editing ---
    // What the last compile (or the label page's scan) left: the images the upload sends,
    // the line maps of the executing line, the labels and variables.
    const TCompilerTables& Compiled() const override;
    // The position table the compile reads: the position table window's grid; null without.
    const IPositionTable* PositionTable() const override;
    void Btn_CompileClick();
    void Bt_UploadProgramClick();
    void actProgSendExecute() { Bt_UploadProgramClick(); }
    void LMDEditView1Click();
    void LMDEditView1KeyDown(QKeyEvent* e);
    void actUndoExecute();
    void actRedoExecute();
    void actCopyExecute();
    void actPasteExecute();
    void actCutExecute();
    void actSearchExecute();
    void actReplaceExecute();
    void actSearchNextExecute();
    void ShowTextNotFound();
    void ColorEdit1Click();
    void SyntaxEdit1Click();
    void Kompilacja1Click();

    // --- window ---
    void Btn_PanelCommandsHideClick();
    void SliderTimerTimer();
    void Btn_ConsoleHideClick();
    void ShowStatus(const QString& text, const QColor& color, int32_t ticks);
    void MainTimerTimer();
    QString Caption() const;

    // --- the compiler's console (RichEdit_Console and the marks) ---
    void AppendLine(const QString& text) override;
    void ColorLastLine(uint32_t bgr) override;
    void ClearMarks() override;
    void SetMarkStyle(MarkStyle style) override;
    void AddMark(int line) override;
    QString EditorText(const char* key) const override;

    // --- popup menu of the text, help pages and the other windows ---
    void MenuHelpClick(QAction* item);
    void Btn_PosPanelClick();
    void Action_PositionTableExecute() { Btn_PosPanelClick(); }
    void Btn_PreviewPanelClick();
    void Action_PanelDiagExecute() { Btn_PreviewPanelClick(); }
    void Btn_VisualisationClick();
    void Action_PanelXYExecute() { Btn_VisualisationClick(); }
    void Action_ManualControllExecute();
    void Pomoc1Click();
    void PageControl_HelpChange();
    void ListBox_CmdClick();
    void ListBox_RegsClick();
    void ListBox_LabelsClick();
    // The text's popup menu is open: its items act on the line that was right-clicked.
    bool TextMenuOpen() const;
    // Bounded reads of the compiler's line maps: -1 when the index or the line lies
    // outside the table or the text.
    int InstrLine(int instruction) const;
    int LineInstr(int line) const;
    // Source line of the one breakpoint; -1 none.
    int BreakpointLine = 0;
    // Opens and closes the command panel step by step.
    QTimer SliderTimer;

    // The file dialogs (tests answer them through the hook instead).
    enum FileDialogKind { OpenDialog1, SaveDialog1, SaveDialogPos, OpenDialogPos };
    using FileDialogHook = std::function<QString(FileDialogKind kind, const QString& title, const QString& filter)>;
    static FileDialogHook& DialogHook();

    CTextSearch& Search();

    void setVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    void changeEvent(QEvent* e) override;
    // The right button on the register and variable lists.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The window's controls; the tests find them by name.
    QAction* Nowyprogram1;
    QAction* Zapisz1;
    QAction* Zapiszjako2;
    QAction* Kompiluj2;
    QAction* Wylijdosterownika1;
    QAction* Wczytajtablicpozycji1;
    QAction* Zapisztablicpozycji1;
    QAction* Szukajnastpne1;
    QMenu* Debug1;
    QWidget* Panel1;
    QPushButton* Btn_ProgramOpen;
    QPushButton* Btn_Save;
    QPushButton* Bt_UploadProgram;
    QComboBox* ComboBox_ProgBank;
    QComboBox* ComboBox_PosBank;
    QWidget* Panel_Commands;
    QTabWidget* PageControl_Help;
    QWidget* TabSheet_CMD;
    QWidget* TabSheet_Regs;
    QWidget* TabSheet_Var;
    QWidget* TabSheet_Labels;
    QListWidget* ListBox_Cmd;
    QListWidget* ListBox_Regs;
    QListWidget* ListBox_Var;
    QListWidget* ListBox_Labels;
    QTextEdit* Memo_CmdInfo;
    QPushButton* Btn_PanelCommandsHide;
    QWidget* Splitter_Console; // the 5-pixel bar that sizes the console
    QWidget* Panel_Console;
    QTextEdit* RichEdit_Console;
    QPushButton* Btn_ConsoleHide;
    QLineEdit* Edit_StatusBarText;
    QMenu* PopupMenuHelp;
    QMenuBar* MainMenu1;
    QMenu* ProgramOpen;
    QAction* Otwrz1;
    QMenu* Edycja2;
    QAction* Kopiuj1;
    QAction* Wytnij1;
    QAction* Wklej1;
    QAction* Cofnij1;
    QAction* Powtrz1;
    QAction* Szukaj1;
    QAction* Zamie1;
    QMenu* estowanieprogramu1;
    QMenu* Dofatki1;
    QAction* Action_PositionTable;
    QAction* Action_PanelDiag;
    QAction* Action_PanelXY;
    QAction* Action_ManualControll;
    QMenu* Zapiszjako1;
    QAction* Pomoc1;
    QAction* ColorEdit1;
    QAction* SyntaxEdit1;
    QAction* Kompilacja1;
    QGroupBox* GroupBox19;
    QPushButton* Btn_ProgramSaveAs;
    QPushButton* Btn_Compile;
    QGroupBox* GroupBox2;
    QLabel* Label1;
    QLabel* Label4;
    QGroupBox* GroupBox1;
    QPushButton* Btn_PosPanel;
    QGroupBox* GroupBox3;
    QPushButton* Btn_PreviewPanel;
    QPushButton* Btn_Visualisation;
    QLabel* Panel4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label8;
    QLabel* Label7;
    QLabel* Label3;
    QCheckBox* CheckBox_ConsoleAutoClear;
    QCheckBox* CheckBox_ConsoleAutoHide;
    QLabel* Label_Fps;
    QTimer MainTimer;
    // The places of the online side's controls.
    QHBoxLayout* topBar_ = nullptr;
    QVBoxLayout* commandPanel_ = nullptr;
    QHBoxLayout* statusBar_ = nullptr;
    QWidget* watchList_ = nullptr;

    void MakeView();
    // Opens a window of the studio around the editor (none without a host).
    void OpenStudioWindow(const char* name);
    void BuildMenu();
    QWidget* BuildTopBar();
    QWidget* BuildCommandPanel();
    QWidget* BuildConsole();
    QWidget* BuildStatusBar();
    QString FileDialog(FileDialogKind kind);
    void SetCaption(const QString& caption);
    void DocumentChanged();
    void SetPanelWidth(int width);
    void SetConsoleHeight(int height);
    int ConsoleHeight() const;
    void WriteConfig();
    void FileError(const QString& path, const QString& reason);

    QString programCaption_;
    bool loading_ = false;
    bool consoleToggled_ = false;
    bool shownOnce_ = false;
    // The studio is ending and the user has answered for the text: the close that the end
    // brings asks nothing more.
    bool ending_ = false;
    int panelWidth_ = 300;
    QSize restoredSize_; // as stored
    QSize fittedSize_;   // as shown on this screen
    // The text view (LMDEditView1), its document (LMDEditDocument1) and its search: null until
    // MakeView; reached only through View(), EditDocument() and Search().
    TKdxEditView* view_ = nullptr;
    std::unique_ptr<CEditDocument> document_;
    std::unique_ptr<CTextSearch> search_;
    QHBoxLayout* middle_ = nullptr; // the row the view goes into, after the panel button
    // How the current program was read, so that Save writes it back the same way.
    ProgramFileFormat ProgramFormat;
    IEditorHost* host_ = nullptr;
    IPositionPanel* positionPanel_ = nullptr;
    IEditorOnline* online_ = nullptr;
    TEditorState state_;
    // The red report of the STOP on the status line, until it is over.
    QString redStopReport_;
    std::unique_ptr<CKdlCompiler> compiler_;
    // The compiler reading the position table of now (the window may come later).
    CKdlCompiler& Compiler();
};

extern TFKdxProg* FKdxProg;

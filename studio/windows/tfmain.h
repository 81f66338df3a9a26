#pragma once
#include "platform/formbase.h"
#include "controller/device/drivestatus.h"

#include "controller/device/settings.h"
#include "controller/device/stopkey.h"
#include "studio/windows/windowlinks.h"

#include <QIcon>
#include <QMainWindow>
#include <QStringList>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>

struct StudioReply;
struct UserRegSlots;
struct RedReport;
class StudioCore;
class QAction;
class QCheckBox;
class QGroupBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class TIniFile;
class TStringGrid;
class TRadioGroup;
class QTreeWidget;
class QPainter;
class QRect;
class QStyleOptionViewItem;
class QGroupBox;
struct sDeviceParam;
struct KdxLoad;
class IProgramEditor;

// The studio's main window: connection panel, the four working pages, status line, menu.
// Sends the emergency stop on the STOP key, whichever window of the program has it.
class TFMain;
class EmergencyStopKey : public QObject {
public:
    explicit EmergencyStopKey(TFMain* window);
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    TFMain* window_;
    StopKeyPresses presses_;
};

class TFMain : public TForm<QMainWindow>, public IDecimalPointSetting, public IAxisChoice {
    Q_OBJECT
    friend class EmergencyStopKey;

public:
    explicit TFMain(QWidget* parent = nullptr);

    static constexpr int kUserRegRows = 15;
    // The key that sends the emergency stop from every studio window, modal ones included.
    static constexpr Qt::Key kEmergencyStopKey = Qt::Key_Pause;
    // The program's version, in the caption and in the About box.
    static constexpr const char* kVersionText = "1.25";

    void FormCreate() override;
    void FormShow() override;
    void FormClose() override;
    // The program editor, handed over once it exists.
    void SetProgramEditor(IProgramEditor* editor) { programEditor_ = editor; }

    void siLangCombo1Change();
    void ShowConnected();
    // The connection panel's text for the controller the core knows.
    QString ConnectedText() const;
    void ShowDisconnected();
    void TimerStatusOffTimer();
    // The window as a view of the studio core: it draws what the core's signals tell.
    void AttachCore(StudioCore* core);
    // The user-register page is the one shown.
    bool UserRegsShown() const;

    // ---- User-register page (tfmain_userregs.cpp) ----
    void ShowUserRegValues(const UserRegSlots& values);
    // The fifteen addresses of poll 0x0E, row 1 first. A row whose address text is not a
    // register of 0..500 turns red and asks for register 0, whose value it does not show.
    // True when every row names a register.
    bool UserRegPollAddresses(uint16_t out[kUserRegRows]);

    // ---- Program page (tfmain_program.cpp) ----
    void Btn_OpenKdxToProgClick();
    void Bt_UploadProgramClick();
    // Loads a compiled program file into the images (what the open dialog's choice does).
    void OpenKdxToProg(const QString& path);
    // Item of the program start mode (0 none, 1 at power-on, 2 by input IN8).
    int ProgramStartMode() const;
    // The file dialog of Btn_OpenKdxToProg; tests answer it here (empty: cancelled).
    std::function<QString()> OpenDialogKdx;

    // ---- Configuration page and settings chains (tfmain_config.cpp) ----
    void LoadSettingsExecute();
    void SaveSettingsExecute();
    void RestoreDefaultSettingsExecute();
    void SettingsReadReply(const StudioReply& reply);
    void SettingsWriteReply(const StudioReply& reply);
    void FactoryRestoredReply();
    void SettingsReplyBox(const StudioReply& reply);
    void TreeParamsClick();
    // The key filter of the value cells: the character to keep, or QChar(0) to drop it.
    QChar ParamGridKeyPress(QChar key);
    // Draws one cell of the parameter grid (row 1 is the first parameter).
    void ParamGridDrawCell(QPainter* painter, int col, int row, const QRect& cell, bool selected);
    // The background of one tree node; clears the states it has drawn.
    void TreeParamsCustomDrawItem(QPainter* painter, QStyleOptionViewItem& option);
    void Btn_SaveParamToDeviceClick();
    void Btn_SaveProgSettingsClick();
    // The device configuration file. SaveSettingsFile converts the tables first (a value text
    // that is no number raises EConvertError before the file is touched) and reports a file it
    // cannot write; LoadSettingsFile shows what it loaded and sends nothing.
    bool SaveSettingsFile(const QString& fileName);
    void LoadSettingsFile(const QString& fileName);
    // The program-start controls as settings (an item missing reads as the first), and back.
    sProgStartSettings ProgStartSettings() const;
    void SetProgStartSettings(const sProgStartSettings& settings);
    // The file dialogs of the two file actions (save: true for the save dialog); tests
    // answer them here. Returns the chosen name, empty when cancelled.
    std::function<QString(bool save)> ConfigFileDialogHook;
    // ---- Manual control page (tfmain_manual.cpp) ----
    // "1", " 2", " 3", " 4" for the drives of an axis mask.
    static QString AxesText(uint8_t mask);
    // Speed displays of the drives in the mask turn red, the others white.
    void MarkLimitedAxes(uint8_t mask);
    // The axis mask of the drive selection; 0 when no drive is chosen.
    uint8_t SelectedAxes() const;
    // Drive status display (tfmain_status.cpp): the 50 ms refresh, one status field, the units.
    void DisplayDataTimer();
    void UpdateUnitLabels();
    // The lock while the controller runs a program: true locks the manual buttons.
    void ManualControlLock(bool locked);

private:
    QGroupBox* GroupBox13;
    QGroupBox* GroupBox_Mchoose;
    QCheckBox* Cb_SetToM1234;
    QCheckBox* Cb_SetToM1;
    QCheckBox* Cb_SetToM2;
    QCheckBox* Cb_SetToM3;
    QCheckBox* Cb_SetToM4;
    QPushButton* Btn_MSTOP;
    QPushButton* Btn_EnableON;
    QPushButton* Btn_EnableOFF;
    QPushButton* Btn_PosReset;
    QLineEdit* Edit_Speed1;
    QLineEdit* Edit_Speed2;
    QPushButton* Btn_SetSpeed1;
    QPushButton* Btn_SetSpeed2;
    QCheckBox* Cb_SetSpeedAbs; // checked: relative speed
    QLineEdit* Edit_Pos1;
    QLineEdit* Edit_Pos2;
    QPushButton* Btn_SetPos1;
    QPushButton* Btn_SetPos2;
    QCheckBox* Cb_SetPosABS; // checked: relative position
    QLineEdit* Edit_Home;
    QPushButton* Btn_SetHome;
    QLineEdit* Edit_currAcc;
    QLineEdit* Edit_currDec;
    QPushButton* Btn_SetRampParam;
    QLabel* Label_ManualControlBlocked;
    QLineEdit* Disp_M1status;
    QLineEdit* Disp_M2status;
    QLineEdit* Disp_M3status;
    QLineEdit* Disp_M4status;
    QLineEdit* Disp_M1pos;
    QLineEdit* Disp_M2pos;
    QLineEdit* Disp_M3pos;
    QLineEdit* Disp_M4pos;
    QLineEdit* Edit_Xenc1;
    QLineEdit* Edit_Xenc2;
    QLineEdit* Edit_Xenc3;
    QLineEdit* Edit_Xenc4;
    QLabel* Label_M1_JednostkiPredkosc;
    QLabel* Label_M2_JednostkiPredkosc;
    QLabel* Label_M3_JednostkiPredkosc;
    QLabel* Label_M4_JednostkiPredkosc;
    QLabel* Label_M1_JednostkiPozycja;
    QLabel* Label_M2_JednostkiPozycja;
    QLabel* Label_M3_JednostkiPozycja;
    QLabel* Label_M4_JednostkiPozycja;
    QLabel* Label_M1_JednostkiEnkoder;
    QLabel* Label_M2_JednostkiEnkoder;
    QLabel* Label_M3_JednostkiEnkoder;
    QLabel* Label_M4_JednostkiEnkoder;
    // The program state panel on the program page.
    QLabel* Label11;
    QLabel* Disp_ProgramStatus;
    QTimer DisplayData;
    ErrorBlink StatusBlink[4];

public:
    // ---- Frame (tfmain.cpp) ----
    // Puts a result text into the status line for the status timer's full period; a red
    // report shown is not replaced by it.
    void SetStatus(const QString& text);
    // The same in red: something the user asked for did not happen.
    void SetStatusError(const QString& text);
    // The core's red report (it knows when one is over), in the active language; the STOP's
    // also on the editor's status line, which covers this one.
    void ShowRedReport();
    QString RedReportText(const RedReport& report) const;
    // A reply the core has handled, drawn; then its message boxes.
    void ShowReply(const StudioReply& reply);
    void ShowReplyBoxes(const StudioReply& reply);
    QString ChainNotFinishedText(int chain) const;

    void CommConnectClick();
    void CommDisconnectClick();

    // The 28 windows switched to the second language, in switch order.
    static QList<QWidget*> LanguageSwitchedWindows();

    // The decimals of displayed values (config.ini [Settings] DecimalPoint).
    int DecimalPoint() const override { return decimalPoint_; }
    void SetDecimalPoint(int decimals) override { decimalPoint_ = decimals; }
    int CurrentAxis() const override { return currentAxis_; }
    // The configuration page: the table the grid shows and the row being edited.
    sDeviceParam* ShownParams = nullptr;
    int ShownParamCount = 0;
    int ShownParamGroup = 255;
    int EditedParamRow = 0;

private:
    QStringList ParamOptionList;
    QString ConfigPath;

    // Frame
    QLabel* ConnectionStatus;
    QPushButton* Btn_PreviewPanel;
    QPushButton* Btn_Visualisation;
    QPushButton* Btn_EmergencySTOP;
    QTabWidget* PageControl1;
    QWidget* Page_Control;
    QWidget* Page_Config;
    QWidget* Page_Program;
    QWidget* Page_UserRegs;
    QLabel* Label1;
    QLabel* Label_Status;
    QComboBox* siLangCombo1;
    QTimer TimerStatusOff;
    // A red report is in the status line: it stays until the core's report is over.
    bool statusRed_ = false;

    // Menu
    QMenu* Po1;
    QAction* CommConnect;
    QAction* CommDisconnect;
    QAction* CommSetting;
    QMenu* Konfiguracja1;
    QAction* SaveSettings;
    QAction* LoadSettings;
    QAction* RestoreDefaultSettings;
    QAction* ReadSettingsFromFile;
    QAction* SaveSettingsToFile;
    QMenu* Opcje1;
    QAction* Paneldiagnostyczny1;
    QAction* Podgl1;
    QAction* SterowaniemanualneJOG1;
    QAction* Connections;
    QMenu* Opcje2;
    QAction* Ustawieniaprogramu1;
    QAction* Info1;

    // Manual page
    QPushButton* Btn_JogCtrl;
    QLineEdit* Edit_currVdest;
    QLineEdit* Disp_M1speed;
    QLineEdit* Disp_M2speed;
    QLineEdit* Disp_M3speed;
    QLineEdit* Disp_M4speed;

    // Configuration page
    TStringGrid* ParamGrid;
    QTreeWidget* TreeParams;
    QComboBox* ComboBox1;
    QLineEdit* Edit_ParamGroupName;
    QGroupBox* GroupBox5;
    QLabel* Label_ParamHelp;
    QPushButton* Btn_CopyParam;
    QComboBox* ComboBox_CopyTo;
    QPushButton* Btn_AxisConfig;
    QPushButton* Btn_ReadParamFromDevice;
    QPushButton* Btn_SaveParamToDevice;
    QPushButton* Btn_RestoreFactory;
    QList<QIcon> ImageListTree;
    // Program-start controls (on the program page, built with the configuration)
    TRadioGroup* Rb_RunProgramMode;
    QPushButton* Btn_SaveProgSettings;

    // Program page
    QPushButton* Btn_ProgramKDX;
    QComboBox* ComboBox_RunProgBank;
    QComboBox* ComboBox_RunPosBank;
    QPushButton* Btn_OpenKdxToProg;
    QPushButton* Bt_UploadProgram;
    QPushButton* Btn_Prog_Start;
    QPushButton* Btn_Prog_Pause;
    QPushButton* Btn_Prog_Stop;
    // The images of the last file accepted, handed to the upload window by Bt_UploadProgram.
    std::shared_ptr<KdxLoad> LoadedKdx;

    // User-register page: row n (1..15) at index n-1; object names Edit<n>, Edit_AddrUserReg<n>, ...
    QLineEdit* Edit[kUserRegRows];
    QLineEdit* Edit_AddrUserReg[kUserRegRows];
    QComboBox* Cb_Type_UserReg[kUserRegRows];
    QLineEdit* Edit_ActValUserReg[kUserRegRows];
    QLineEdit* Edit_NewValUserReg[kUserRegRows];
    QPushButton* Btn_SetValUserReg[kUserRegRows];

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    // The studio core this window is a view of (AttachCore).
    StudioCore* core_ = nullptr;
    // User-register page
    void ReadUserRegSettings(const TIniFile& ini);
    void WriteUserRegSettings(TIniFile& ini) const;
    // The OnClick of the fifteen "<- Set" buttons: the row is the last two digits of the
    // clicked button's name.
    void SetUserRegValClick();
    // Writes row n (1..15) with request 0x8E; false when nothing was sent.
    bool SetUserRegVal(int row);
    // Key filter of the address edits (the new-value edits also take a full stop).
    static QChar OnlyDigitKeyPress(QChar key);
    // Program page
    void FormCreateProgramPage();
    void Btn_Prog_StartClick();
    void Btn_Prog_PauseClick();
    void Btn_Prog_StopClick();
    // Configuration page
    void BuildParamTree(QTreeWidget* tree);
    void StoreParamCell();
    bool IsParamCellValid(int row);
    void FillCopyTargets(const QString& prefix, int first, int count);
    void Btn_CopyParamClick();
    void ParamGridClick();
    void ComboBox1Change();
    // Hides the option list; the keyboard it had goes back to the grid.
    void HideOptionList();
    // The page's texts that the language switch leaves to the page: the grid's header and the
    // title of the shown channel.
    void ConfigPageLanguageChange();
    void Btn_ReadParamFromDeviceClick();
    void Btn_RestoreFactoryClick();
    void Btn_AxisConfigClick();
    void SaveSettingsToFileExecute();
    void ReadSettingsFromFileExecute();
    // The program-start controls, built for the program page.
    QWidget* BuildProgStartControls(QWidget* parent);
    // Manual control page and drive status
    void Btn_CommandCLICK(QObject* Sender);
    void Btn_SetCLICK(QObject* Sender);
    void Btn_SetRampParamClick();
    void Btn_EmergencySTOPClick();
    void Cb_SetToM1234Click();
    void GroupBox_MchooseMouseMove();
    void PageControl1Change();
    void ShowAxisStatus(QLineEdit* field, uint8_t code);
    // The program state panel of the drive status display, placed on the program page.
    void BuildProgramStatusPanel();
    // Frame and menu
    void Info1Click();
    void Btn_PreviewPanelClick();
    void Btn_JogCtrlClick();
    void Action_PanelDiagExecute();
    void Btn_VisualisationClick();
    void Action_PanelXYExecute();
    void Action_ManualControllExecute();
    void ApplicationSettingsExecute();
    void Btn_ProgramKDXClick();
    void CommSettingClick();
    void ConnectionsClick();

    void BuildMenu();
    QWidget* BuildTopBar();
    QWidget* BuildBottomBar();
    void BuildPageControl();
    // One builder per working page, each in the page's own file.
    void BuildPageManual();
    void BuildPageConfig();
    void BuildPageProgram();
    void BuildPageUserRegs();
    bool shown_ = false;
    int decimalPoint_ = 2;
    int currentAxis_ = 0;
    // The grid row the option list was laid over; it edits that row alone.
    int optionListRow_ = 0;
    IProgramEditor* programEditor_ = nullptr;
};

extern TFMain* FMain;

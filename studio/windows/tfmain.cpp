#include "studio/windows/tfmain.h"

#include "editor/windows/programeditor.h"
#include "platform/editfields.h"
#include "common/numtext.h"
#include "platform/application.h"
#include "platform/colors.h"
#include "platform/inifile.h"
#include "platform/timers.h"
#include "controller/core/studiocore.h"
#include "controller/device/params.h"
#include "controller/device/userregs.h"
#include "studio/windows/tformcom.h"
#include "studio/windows/startup.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

TFMain* FMain = nullptr;

namespace {
const char* const kCaption = "TQ5271-PC";
const char* const kVersion = TFMain::kVersionText;

QPushButton* Button(QWidget* parent, const char* name)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

QLabel* Label(QWidget* parent, const QString& name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    return l;
}

// One line that never widens the fixed-size window: a text too long for the panel is cut
// at its right end (the start stays readable) and shown whole as the tool tip.
class ElidedLabel : public QLabel {
public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }
    QSize sizeHint() const override { return {0, QLabel::sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        if (toolTip() != text())
            setToolTip(text());
        QFrame::paintEvent(e);
        QPainter p(this);
        const QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
        p.setPen(palette().color(foregroundRole()));
        const QFontMetrics fm = fontMetrics();
        QString shown = text();
        // Too long for one line: two, broken where the text has two blanks (before the
        // controller's description) or else at a blank, before anything is cut.
        if (fm.horizontalAdvance(shown) > r.width()) {
            const int split = int(shown.indexOf(QLatin1String("  ")));
            if (split > 0)
                shown = shown.left(split) + QLatin1Char('\n') + shown.mid(split + 2);
            const int flags = int(alignment()) | Qt::TextWordWrap;
            const QRect need = fm.boundingRect(r, flags, shown);
            if (need.width() <= r.width() && need.height() <= r.height()) {
                p.drawText(r, flags, shown);
                return;
            }
            shown = text();
        }
        p.drawText(r, int(alignment()), fm.elidedText(shown, Qt::ElideRight, r.width()));
    }
};
} // namespace

TFMain::TFMain(QWidget* parent)
    : TForm<QMainWindow>(QStringLiteral("TFMain"), parent)
{
    setWindowTitle(QStringLiteral("TQ5271E"));
    QFont f = font();
    f.setPointSize(8);
    setFont(f);

    BuildMenu();
    auto* central = new QWidget(this);
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(4, 4, 4, 2);
    v->setSpacing(4);
    v->addWidget(BuildTopBar());
    BuildPageControl();
    v->addWidget(PageControl1, 1);
    v->addWidget(BuildBottomBar());
    setCentralWidget(central);

    TimerStatusOff.setParent(this); // found by its name like the controls
    TimerStatusOff.setObjectName(QStringLiteral("TimerStatusOff"));
    TimerStatusOff.setInterval(3000);
    TimerStatusOff.setTimerType(Qt::PreciseTimer); // a coarse one may end a text's period early
    connect(&TimerStatusOff, &QTimer::timeout, this, &TFMain::TimerStatusOffTimer);

    setMinimumSize(660, 670);
    setMaximumSize(668, 715);
    resize(660, 690);

    ParamOptionList.clear(); // the configuration page's in-cell option box fills it
}

void TFMain::BuildMenu()
{
    QMenuBar* bar = menuBar();
    auto addAction = [this](QMenu* m, const char* name, void (TFMain::*handler)() = nullptr) {
        auto* a = new QAction(this);
        a->setObjectName(QLatin1String(name));
        m->addAction(a);
        if (handler)
            connect(a, &QAction::triggered, this, handler);
        return a;
    };
    auto addMenu = [this, bar](const char* name) {
        auto* m = new QMenu(this);
        m->setObjectName(QLatin1String(name));
        bar->addMenu(m);
        return m;
    };

    Po1 = addMenu("Po1");
    CommConnect = addAction(Po1, "CommConnect", &TFMain::CommConnectClick);
    CommDisconnect = addAction(Po1, "CommDisconnect", &TFMain::CommDisconnectClick);
    CommSetting = addAction(Po1, "CommSetting", &TFMain::CommSettingClick);

    Konfiguracja1 = addMenu("Konfiguracja1");
    SaveSettings = addAction(Konfiguracja1, "SaveSettings", &TFMain::SaveSettingsExecute);
    LoadSettings = addAction(Konfiguracja1, "LoadSettings", &TFMain::LoadSettingsExecute);
    RestoreDefaultSettings = addAction(Konfiguracja1, "RestoreDefaultSettings", &TFMain::RestoreDefaultSettingsExecute);
    Konfiguracja1->addSeparator();
    ReadSettingsFromFile = addAction(Konfiguracja1, "ReadSettingsFromFile", &TFMain::ReadSettingsFromFileExecute);
    SaveSettingsToFile = addAction(Konfiguracja1, "SaveSettingsToFile", &TFMain::SaveSettingsToFileExecute);

    Opcje1 = addMenu("Opcje1");
    Paneldiagnostyczny1 = addAction(Opcje1, "Paneldiagnostyczny1", &TFMain::Action_PanelDiagExecute);
    Podgl1 = addAction(Opcje1, "Podgl1", &TFMain::Action_PanelXYExecute);
    SterowaniemanualneJOG1 = addAction(Opcje1, "SterowaniemanualneJOG1", &TFMain::Action_ManualControllExecute);
    Connections = addAction(Opcje1, "Connections", &TFMain::ConnectionsClick);

    Opcje2 = addMenu("Opcje2");
    Ustawieniaprogramu1 = addAction(Opcje2, "Ustawieniaprogramu1", &TFMain::ApplicationSettingsExecute);

    Info1 = new QAction(this);
    Info1->setObjectName(QStringLiteral("Info1"));
    bar->addAction(Info1);
    connect(Info1, &QAction::triggered, this, &TFMain::Info1Click);
}

QWidget* TFMain::BuildTopBar()
{
    auto* top = new QFrame(this);
    top->setObjectName(QStringLiteral("Panel_Top"));
    auto* h = new QHBoxLayout(top);
    h->setContentsMargins(0, 0, 0, 0);

    ConnectionStatus = new ElidedLabel(top);
    ConnectionStatus->setObjectName(QStringLiteral("ConnectionStatus"));
    ConnectionStatus->setAlignment(Qt::AlignCenter);
    ConnectionStatus->setFrameShape(QFrame::Panel);
    ConnectionStatus->setFrameShadow(QFrame::Sunken);
    ConnectionStatus->setMinimumHeight(34);
    QFont f = ConnectionStatus->font();
    f.setPointSize(9);
    f.setBold(true);
    ConnectionStatus->setFont(f);
    SetWidgetTextColor(ConnectionStatus, Qt::white);
    h->addWidget(ConnectionStatus, 1);

    Btn_PreviewPanel = Button(top, "Btn_PreviewPanel");
    Btn_Visualisation = Button(top, "Btn_Visualisation");
    Btn_EmergencySTOP = Button(top, "Btn_EmergencySTOP");
    for (QPushButton* b : {Btn_PreviewPanel, Btn_Visualisation})
        b->setMinimumHeight(34);
    Btn_EmergencySTOP->setMinimumSize(90, 34);
    QFont sf = Btn_EmergencySTOP->font();
    sf.setBold(true);
    sf.setPointSize(10);
    Btn_EmergencySTOP->setFont(sf);
    SetWidgetTextColor(Btn_EmergencySTOP, QColor(200, 0, 0));
    h->addWidget(Btn_PreviewPanel);
    h->addWidget(Btn_Visualisation);
    h->addWidget(Btn_EmergencySTOP);
    connect(Btn_PreviewPanel, &QPushButton::clicked, this, &TFMain::Btn_PreviewPanelClick);
    connect(Btn_Visualisation, &QPushButton::clicked, this, &TFMain::Btn_VisualisationClick);
    connect(Btn_EmergencySTOP, &QPushButton::clicked, this, &TFMain::Btn_EmergencySTOPClick);
    // The STOP key reaches every window of the program, also while a modal window or box
    // takes all other input, so it is watched where every event passes.
    qApp->installEventFilter(new EmergencyStopKey(this));
    return top;
}

QWidget* TFMain::BuildBottomBar()
{
    auto* bottom = new QFrame(this);
    bottom->setObjectName(QStringLiteral("Panel_Bottom"));
    bottom->setFrameShape(QFrame::StyledPanel);
    auto* h = new QHBoxLayout(bottom);
    h->setContentsMargins(6, 2, 6, 2);
    Label1 = Label(bottom, QStringLiteral("Label1"));
    Label_Status = Label(bottom, QStringLiteral("Label_Status"));
    Label_Status->setText(QStringLiteral("..."));
    siLangCombo1 = new QComboBox(bottom);
    siLangCombo1->setObjectName(QStringLiteral("siLangCombo1"));
    siLangCombo1->addItems({QStringLiteral("Polski"), QStringLiteral("English")});
    siLangCombo1->setVisible(false);
    connect(siLangCombo1, QOverload<int>::of(&QComboBox::activated), this, [this](int) { siLangCombo1Change(); });
    h->addWidget(Label1);
    h->addWidget(Label_Status, 1);
    h->addWidget(siLangCombo1);
    return bottom;
}

void TFMain::BuildPageControl()
{
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto page = [this](const char* name) {
        auto* p = new QWidget;
        p->setObjectName(QLatin1String(name));
        PageControl1->addTab(p, QString());
        return p;
    };
    Page_Control = page("Page_Control");
    Page_Config = page("Page_Config");
    Page_Program = page("Page_Program");
    Page_UserRegs = page("Page_UserRegs");

    BuildPageManual();
    BuildPageConfig();
    BuildPageProgram();
    BuildProgramStatusPanel();
    BuildPageUserRegs();
    PageControl1->setCurrentWidget(Page_Control);
}

void TFMain::FormCreate()
{
    setWindowTitle(QLatin1String(kCaption) + QStringLiteral("  ver.: ") + QLatin1String(kVersion));
    ShowDisconnected();
    ConfigPath = QDir(ProgramFolder()).filePath(QStringLiteral("config.ini"));

    const TIniFile ini(ConfigPath);
    decimalPoint_ =
        NormalizeDecimalPoint(ini.ReadInteger(QStringLiteral("Settings"), QStringLiteral("DecimalPoint"), 2));
    ReadUserRegSettings(ini);
    InitParamGrid(ParamGrid);

    FormCreateProgramPage();
}

void TFMain::FormShow()
{
    // The show event comes again after a restore; the switch and the tree are built once.
    if (shown_)
        return;
    shown_ = true;
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    siLangCombo1->setCurrentIndex(1);
    siLangCombo1Change();
    BuildParamTree(TreeParams);
}

void TFMain::FormClose()
{
    TIniFile ini(ConfigPath);
    WriteUserRegSettings(ini);
    if (FormCom) {
        ini.WriteBool(QStringLiteral("Communication"), QStringLiteral("SerialEnable"), FormCom->comSerial->isChecked());
        ini.WriteInteger(QStringLiteral("Communication"), QStringLiteral("SerialComName"), FormCom->ComboBox_ComName->currentIndex());
    }
    ini.UpdateFile(); // a settings file that cannot be written costs only this run's settings
}

void TFMain::closeEvent(QCloseEvent* e)
{
    // Unsaved program text is not given up without a question.
    if (programEditor_ && !programEditor_->CanClose()) {
        e->ignore();
        return;
    }
    TForm<QMainWindow>::closeEvent(e);
    if (e->isAccepted())
        QCoreApplication::quit();
}

QList<QWidget*> TFMain::LanguageSwitchedWindows()
{
    return StudioWindowsByName({"FMain", "FJog", "FormUpload", "FPreview", "FVisualisation", "FAxisConfig", "FInfo",
                                "FPosPanel", "FKdxProg", "FSettings", "FormCom", "THelp_BRAKE", "THelp_Delay",
                                "THelp_EN", "THelp_HOME", "THelp_IFIN", "THelp_IFVar", "THelp_Label", "THelp_Jump",
                                "THelp_MOVEPTP", "THelp_RAMP", "THelp_SetOUT", "THelp_SETPOS", "THelp_SETReg",
                                "THelp_STOP", "THelp_SETVEL", "THelp_WAITPOS", "THelp_ZEROPOS"});
}

void TFMain::siLangCombo1Change()
{
    const int language = siLangCombo1->currentIndex() + 1;
    for (QWidget* w : LanguageSwitchedWindows())
        SetWindowLanguage(w, language);
    // A red report shown is said again in the new language.
    if (statusRed_ && core_ && core_->Report().kind != RedReport::None)
        ShowRedReport();
    if (FormCom)
        FormCom->LanguageChange();
    // The table put the panel's design text back: it shows the link's state again.
    if (core_ && core_->Connected())
        ShowConnected();
    else
        ShowDisconnected();
    ConfigPageLanguageChange();
    if (programEditor_)
        programEditor_->LanguageSwitched();
    // The caption is the program's own, never a table text.
    setWindowTitle(QLatin1String(kCaption) + QStringLiteral("  ver.: ") + QLatin1String(kVersion));
}

QString TFMain::ConnectedText() const
{
    return siLang1.GetText(QStringLiteral("IDS_168")) + core_->Records().DevInfo.Name + QStringLiteral(" ver.: ")
           + FormatFixed(core_->Records().DevInfo.FirmwareVersion, 2, QLatin1Char('.')) + QStringLiteral("  (")
           + core_->Records().DevInfo.Description + QStringLiteral(")");
}

void TFMain::ShowConnected()
{
    ConnectionStatus->setText(ConnectedText());
    SetWidgetColor(ConnectionStatus, 0x996600u);
}

void TFMain::ShowDisconnected()
{
    ConnectionStatus->setText(siLang1.GetText(QStringLiteral("IDS_124")));
    SetWidgetColor(ConnectionStatus, uint32_t(clError));
}

EmergencyStopKey::EmergencyStopKey(TFMain* window)
    : QObject(window)
    , window_(window)
{
}

bool EmergencyStopKey::eventFilter(QObject* watched, QEvent* e)
{
    const QEvent::Type type = e->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return QObject::eventFilter(watched, e);
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() != TFMain::kEmergencyStopKey)
        return false;
    if (type == QEvent::KeyRelease) {
        presses_.Release(k->timestamp());
        return false;
    }
    // One press comes as a shortcut override (also to a window a modal one blocks, whose key
    // events are dropped after it) and as a key press passed on to each parent; held down,
    // it repeats. It acts on the override, which comes at once: what the user gave before it
    // and is still on its way the core holds back by the inputs' time stamps.
    if (!presses_.Press(k->timestamp(), k->isAutoRepeat()))
        return false;
    window_->Btn_EmergencySTOPClick();
    // Not taken: the window with the key goes on as with any key (the jog window stops its
    // drives on a key it does not know).
    return false;
}

void TFMain::SetStatus(const QString& text)
{
    if (statusRed_)
        return;
    Label_Status->setText(text);
    Label_Status->setPalette(QPalette());
    // Each text gets the whole period, however long the one before it had been shown.
    TimerStatusOff.start();
    if (core_)
        core_->TimerStarted(TimerStatusOff);
}

void TFMain::SetStatusError(const QString& text)
{
    statusRed_ = true;
    TimerStatusOff.stop();
    Label_Status->setText(text);
    SetWidgetTextColor(Label_Status, QColor(Qt::red));
}

void TFMain::TimerStatusOffTimer()
{
    SwitchOff(TimerStatusOff);
    statusRed_ = false;
    Label_Status->setText(QStringLiteral("..."));
    Label_Status->setPalette(QPalette());
}

void TFMain::Info1Click() { ShowModalWindow(StudioWindow("FInfo")); }
void TFMain::Btn_PreviewPanelClick() { ShowWindow(StudioWindow("FPreview")); }
void TFMain::Btn_JogCtrlClick() { ShowWindow(StudioWindow("FJog")); }
void TFMain::Action_PanelDiagExecute() { ShowWindow(StudioWindow("FPreview")); }
void TFMain::Btn_VisualisationClick() { ShowWindow(StudioWindow("FVisualisation")); }
void TFMain::Action_PanelXYExecute() { ShowWindow(StudioWindow("FVisualisation")); }
void TFMain::Action_ManualControllExecute() { ShowWindow(StudioWindow("FJog")); }
void TFMain::ApplicationSettingsExecute() { ShowWindow(StudioWindow("FSettings")); }
void TFMain::Btn_ProgramKDXClick() { ShowWindow(StudioWindow("FKdxProg")); }
void TFMain::CommSettingClick() { ShowModalWindow(FormCom); }
void TFMain::CommConnectClick() { FormCom->Connect(); }
void TFMain::CommDisconnectClick() { FormCom->Disconnect(); }
void TFMain::ConnectionsClick() { ShowWindow(StudioWindow("FDevSignals")); }

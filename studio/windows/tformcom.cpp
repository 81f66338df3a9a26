/*
 * Builds the connection dialog, passes the user's choices to StudioCore and shows what the core
 * signals back. A change of transport goes through ChangeComType to ConfigureLink, which gives the
 * core the port and rate lists; connecting then passes the entries currently selected. Answers
 * arrive as signals: ShowComInfo turns a link state into text, colour and enabled controls, and
 * the search handlers move the progress bar and the list selections. SetCore and ReadSettings both
 * end in ChangeComType, so the core is configured whichever of them runs last. The core may be
 * absent, so calls to it are guarded by a null check.
 */
#include "studio/windows/tformcom.h"

#include "controller/core/studiocore.h"

#include "common/numtext.h"
#include "platform/application.h"
#include "platform/colors.h"
#include "platform/inifile.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFormCom* FormCom = nullptr;

TFormCom::TFormCom(QWidget* parent)
    : TForm<QDialog>(QStringLiteral("TFormCom"), parent)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    auto* v = new QVBoxLayout(this);

    GroupBox2 = Named<QGroupBox>(this, "GroupBox2");
    auto* h2 = new QHBoxLayout(GroupBox2);
    comSerial = Named<QRadioButton>(GroupBox2, "comSerial");
    comUSBHID = Named<QRadioButton>(GroupBox2, "comUSBHID");
    comUSBHID->setChecked(true);
    h2->addWidget(comSerial);
    h2->addWidget(comUSBHID);
    v->addWidget(GroupBox2);

    GroupBox1 = Named<QGroupBox>(this, "GroupBox1");
    auto* g1 = new QGridLayout(GroupBox1);
    Label1 = Named<QLabel>(GroupBox1, "Label1");
    ComboBox_ComName = Named<QComboBox>(GroupBox1, "ComboBox_ComName");
    // The entries run from COM1 to COM100 in order, so an index is the port number minus one. The
    // settings store that index, and the search answers with it.
    for (int i = 1; i <= 100; ++i)
        ComboBox_ComName->addItem(QStringLiteral("COM%1").arg(i));
    Label2 = Named<QLabel>(GroupBox1, "Label2");
    ComboBox_Baudrate = Named<QComboBox>(GroupBox1, "ComboBox_Baudrate");
    ComboBox_Baudrate->addItems({"9600", "19200", "38400", "57600", "115200"});
    // Index 2 is 38400. ReadSettings loads no rate, so this selection holds until the user or a
    // search result changes it.
    ComboBox_Baudrate->setCurrentIndex(2);
    Btn_ComSearch = Named<QPushButton>(GroupBox1, "Btn_ComSearch");
    ProgressBar_ComSearch = Named<QProgressBar>(GroupBox1, "ProgressBar_ComSearch");
    ProgressBar_ComSearch->setTextVisible(false);
    ProgressBar_ComSearch->setValue(0);
    g1->addWidget(Label1, 0, 0);
    g1->addWidget(ComboBox_ComName, 0, 1);
    g1->addWidget(Label2, 1, 0);
    g1->addWidget(ComboBox_Baudrate, 1, 1);
    g1->addWidget(Btn_ComSearch, 0, 2);
    g1->addWidget(ProgressBar_ComSearch, 1, 2);
    v->addWidget(GroupBox1);

    Edit_ConnectStatus = Named<QLineEdit>(this, "Edit_ConnectStatus");
    Edit_ConnectStatus->setReadOnly(true);
    Edit_ConnectStatus->setAlignment(Qt::AlignCenter);
    v->addWidget(Edit_ConnectStatus);

    auto* info = new QGridLayout;
    Label5 = Named<QLabel>(this, "Label5");
    Label_FirmwareInfo = Named<QLabel>(this, "Label_FirmwareInfo");
    Label4 = Named<QLabel>(this, "Label4");
    Label_HardwareInfo = Named<QLabel>(this, "Label_HardwareInfo");
    Label_FirmwareInfo->setText(QStringLiteral("---"));
    Label_HardwareInfo->setText(QStringLiteral("---"));
    info->addWidget(Label5, 0, 0);
    info->addWidget(Label_FirmwareInfo, 0, 1);
    info->addWidget(Label4, 1, 0);
    info->addWidget(Label_HardwareInfo, 1, 1);
    info->setColumnStretch(1, 1);
    v->addLayout(info);

    auto* buttons = new QHBoxLayout;
    Btn_ComConnect = Named<QPushButton>(this, "Btn_ComConnect");
    Btn_Disconnect = Named<QPushButton>(this, "Btn_Disconnect");
    Btn_Close = Named<QPushButton>(this, "Btn_Close");
    Btn_Disconnect->setEnabled(false);
    buttons->addWidget(Btn_ComConnect);
    buttons->addWidget(Btn_Disconnect);
    buttons->addStretch(1);
    buttons->addWidget(Btn_Close);
    v->addLayout(buttons);

    // clicked is emitted for a user's click but not for setChecked(), so code that sets a radio
    // button has to call ChangeComType itself, as ReadSettings does.
    connect(comSerial, &QRadioButton::clicked, this, &TFormCom::ChangeComType);
    connect(comUSBHID, &QRadioButton::clicked, this, &TFormCom::ChangeComType);
    connect(Btn_ComSearch, &QPushButton::clicked, this, &TFormCom::Btn_ComSearchClick);
    connect(Btn_ComConnect, &QPushButton::clicked, this, &TFormCom::Btn_ComConnectClick);
    connect(Btn_Disconnect, &QPushButton::clicked, this, &TFormCom::Btn_DisconnectClick);
    connect(Btn_Close, &QPushButton::clicked, this, &TFormCom::Btn_CloseClick);
    NoDefaultButtons(this);

    resize(330, 300);
}

TFormCom::~TFormCom() = default;

// The dialog keeps a plain pointer and does not own the core. Passing null detaches the dialog,
// after which its commands do nothing.
void TFormCom::SetCore(StudioCore* core)
{
    if (core_)
        disconnect(core_, nullptr, this, nullptr);
    core_ = core;
    if (!core_)
        return;
    // A negative state becomes a very large unsigned number here, which the range check in
    // ShowComInfo then ignores.
    connect(core_, &StudioCore::LinkStateShown, this, [this](int state) { ShowComInfo(unsigned(state)); });
    connect(core_, &StudioCore::SearchStarted, this, &TFormCom::SearchStarted);
    connect(core_, &StudioCore::SearchChoice, this, &TFormCom::SearchChoice);
    connect(core_, &StudioCore::SearchProgress, ProgressBar_ComSearch, &QProgressBar::setValue);
    // Clears the pointer when the core is deleted first, so that the null checks in the other
    // methods keep working.
    connect(core_, &QObject::destroyed, this, [this] { core_ = nullptr; });
    // Gives the new core the lists and the transport already selected, without waiting for a
    // click.
    ChangeComType();
}

void TFormCom::FormCreate()
{
    // This maximum is provisional: SearchStarted replaces it with one based on the number of
    // ports.
    ProgressBar_ComSearch->setMaximum(64);
    SetWidgetColor(Edit_ConnectStatus, uint32_t(clError));
    ReadSettings();
}

void TFormCom::ReadSettings()
{
    const TIniFile ini(QDir(ProgramFolder()).filePath(QStringLiteral("config.ini")));
    // Without a stored value the transport is USB HID.
    const bool serial = ini.ReadBool(QStringLiteral("Communication"), QStringLiteral("SerialEnable"), false);
    (serial ? comSerial : comUSBHID)->setChecked(true); // an exclusive radio is unchecked by its partner
    const int port = ini.ReadInteger(QStringLiteral("Communication"), QStringLiteral("SerialComName"), 0);
    // The stored number is a list index, not a port number: 4 selects COM5. Anything outside the
    // list falls back to COM1.
    ComboBox_ComName->setCurrentIndex(port >= 0 && port < ComboBox_ComName->count() ? port : 0);
    ChangeComType();
}

// Looking at comSerial alone is enough, because the two radio buttons exclude each other and both
// lead here.
void TFormCom::ChangeComType()
{
    const bool serial = comSerial->isChecked();
    ComboBox_ComName->setEnabled(serial);
    Btn_ComSearch->setEnabled(serial);
    ConfigureLink(serial);
}

// Both lists are passed in display order, since SearchChoice later receives positions in them.
// Port index 3 is COM4 and rate index 3 is 57600, so sorting or filtering here would make a search
// select the wrong entries.
void TFormCom::ConfigureLink(bool serial)
{
    if (!core_)
        return;
    QStringList ports;
    QList<int> bauds;
    for (int i = 0; i < ComboBox_ComName->count(); ++i)
        ports << ComboBox_ComName->itemText(i);
    for (int i = 0; i < ComboBox_Baudrate->count(); ++i)
        bauds << ComboBox_Baudrate->itemText(i).toInt();
    core_->ConfigureLink(ports, bauds, serial);
}

// Port and rate are passed for USB as well; the first argument tells the core which transport is
// meant.
void TFormCom::Connect()
{
    if (core_)
        core_->Connect(comSerial->isChecked(), ComboBox_ComName->currentText(),
                       ComboBox_Baudrate->currentText().toInt());
}

void TFormCom::Disconnect()
{
    if (core_)
        core_->Disconnect();
}

// Locks the choices while a port is open, a connection stands or a search runs. Disconnect becomes
// available in exchange, and Close is left as it is.
void TFormCom::ControlsDisable()
{
    comSerial->setEnabled(false);
    comUSBHID->setEnabled(false);
    ComboBox_ComName->setEnabled(false);
    ComboBox_Baudrate->setEnabled(false);
    Btn_ComSearch->setEnabled(false);
    Btn_ComConnect->setEnabled(false);
    Btn_Disconnect->setEnabled(true);
}

// Asks the core's link status, not the radio buttons, whether the serial controls may come back.
// With a USB link or no core they stay as they were, normally disabled by ControlsDisable.
void TFormCom::ControlsEnable()
{
    comSerial->setEnabled(true);
    comUSBHID->setEnabled(true);
    if (core_ && core_->LinkStatus().serial) {
        Btn_ComSearch->setEnabled(true);
        ComboBox_ComName->setEnabled(true);
        ComboBox_Baudrate->setEnabled(true);
    }
    Btn_ComConnect->setEnabled(true);
    Btn_Disconnect->setEnabled(false);
}

// The state is the index into the table, so the table's order has to follow the link-state values
// of TLinkCore. State 3 shows the text of IDS_7 in clOk. A number past the end leaves the display
// untouched.
void TFormCom::ShowComInfo(unsigned state)
{
    static const struct {
        const char* key;
        uint32_t color;
    } kStates[] = {
        {"IDS_4", clError}, {"IDS_5", clOrange}, {"IDS_6", clError}, {"IDS_7", clOk}, {"IDS_8", clError},
    };
    if (state >= sizeof kStates / sizeof kStates[0])
        return;
    // The key is kept, not the text, so LanguageChange can look the same message up again.
    shownStateKey_ = QLatin1String(kStates[state].key);
    Edit_ConnectStatus->setText(siLang1.GetText(shownStateKey_));
    SetWidgetColor(Edit_ConnectStatus, kStates[state].color);
    const QString none = QStringLiteral("---");
    switch (state) {
    case TLinkCore::kLinkPortClosed:
    case TLinkCore::kLinkDisconnected:
        ControlsEnable();
        // Replaces the numbers ShowVersions wrote for a connection that is now gone.
        Label_FirmwareInfo->setText(none);
        Label_HardwareInfo->setText(none);
        break;
    case TLinkCore::kLinkPortOpen: ControlsDisable(); break;
    case TLinkCore::kLinkConnected: ControlsDisable(); break;
    default: ControlsEnable(); break;
    }
}

// An empty key means that no state has been shown yet, so the field's own text is left alone. The
// colour does not depend on the language and is not set again.
void TFormCom::LanguageChange()
{
    if (!shownStateKey_.isEmpty())
        Edit_ConnectStatus->setText(siLang1.GetText(shownStateKey_));
}

void TFormCom::ShowVersions(float firmware, float hardware)
{
    // The separator is always a point here, whatever the user's locale.
    Label_FirmwareInfo->setText(FormatFixed(firmware, 2, QLatin1Char('.')));
    Label_HardwareInfo->setText(FormatFixed(hardware, 2, QLatin1Char('.')));
}

// Only starts the search. Its course comes back through the core's signals, which drive
// SearchStarted, the progress bar and SearchChoice.
void TFormCom::Btn_ComSearchClick()
{
    if (core_)
        core_->StartSearch();
}

// Closing does not disconnect the link. With USB selected, the configuration is sent once more as
// non-serial before the dialog is accepted.
void TFormCom::Btn_CloseClick()
{
    if (comUSBHID->isChecked())
        ConfigureLink(false);
    accept();
}

void TFormCom::SearchStarted(int ports)
{
    // This key is not in the state table of ShowComInfo, but storing it the same way lets
    // LanguageChange translate it too. The field keeps the colour of the last state.
    shownStateKey_ = QStringLiteral("IDS_9");
    Edit_ConnectStatus->setText(siLang1.GetText(shownStateKey_));
    // Nothing in the search handlers unlocks the controls again; that happens when a later link
    // state reaches ControlsEnable.
    ControlsDisable();
    ProgressBar_ComSearch->setValue(0);
    // The range has one step more than there are ports: 100 ports give a maximum of 101.
    ProgressBar_ComSearch->setMaximum(ports + 1);
}

// Both numbers are positions in the lists sent by ConfigureLink, so they are valid only while the
// two boxes keep that content and order.
void TFormCom::SearchChoice(int portIndex, int baudIndex)
{
    ComboBox_ComName->setCurrentIndex(portIndex);
    ComboBox_Baudrate->setCurrentIndex(baudIndex);
}

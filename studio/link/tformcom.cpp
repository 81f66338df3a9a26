#include "studio/link/tformcom.h"

#include "platform/application.h"
#include "platform/colors.h"
#include "common/byteorder.h"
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

namespace {
template <class T>
T* Named(QWidget* parent, const char* name)
{
    auto* w = new T(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}
} // namespace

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
    for (int i = 1; i <= 100; ++i)
        ComboBox_ComName->addItem(QStringLiteral("COM%1").arg(i));
    Label2 = Named<QLabel>(GroupBox1, "Label2");
    ComboBox_Baudrate = Named<QComboBox>(GroupBox1, "ComboBox_Baudrate");
    ComboBox_Baudrate->addItems({"9600", "19200", "38400", "57600", "115200"});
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

    connect(comSerial, &QRadioButton::clicked, this, &TFormCom::ChangeComType);
    connect(comUSBHID, &QRadioButton::clicked, this, &TFormCom::ChangeComType);
    connect(Btn_ComConnect, &QPushButton::clicked, this, &TFormCom::Connect);
    connect(Btn_Disconnect, &QPushButton::clicked, this, &TFormCom::Disconnect);
    connect(Btn_Close, &QPushButton::clicked, this, &QDialog::accept);

    TimerCom.setInterval(20);
    TimeCheckConnection.setInterval(200);
    TimerReadData.setInterval(50);
    resize(330, 300);
}

void TFormCom::FormCreate()
{
    SetWidgetColor(Edit_ConnectStatus, uint32_t(clError));
    const TIniFile ini(QDir(ProgramFolder()).filePath(QStringLiteral("config.ini")));
    const bool serial = ini.ReadBool(QStringLiteral("Communication"), QStringLiteral("SerialEnable"), false);
    (serial ? comSerial : comUSBHID)->setChecked(true); // an exclusive radio is unchecked by its partner
    const int port = ini.ReadInteger(QStringLiteral("Communication"), QStringLiteral("SerialComName"), 0);
    ComboBox_ComName->setCurrentIndex(port >= 0 && port < ComboBox_ComName->count() ? port : 0);
    ChangeComType();
}

void TFormCom::ChangeComType() { ComType = comSerial->isChecked() ? 1 : 0; }

void TFormCom::Connect() {}

void TFormCom::Disconnect() {}

void TFormCom::SendData(const void* payload, int length)
{
    Route(static_cast<const uint8_t*>(payload), length, false);
}

void TFormCom::SendDataAck(const void* payload, int length)
{
    TimerReadData.stop();
    Route(static_cast<const uint8_t*>(payload), length, true);
}

void TFormCom::SendCmd(uint8_t code)
{
    TimerReadData.stop();
    Route(&code, 1, true);
}

void TFormCom::SendCmdNoAck(uint8_t code)
{
    TimerReadData.stop();
    Route(&code, 1, false);
}

void TFormCom::SendCmdByte(uint8_t code, uint8_t argument)
{
    TimerReadData.stop();
    const uint8_t p[2] = {code, argument};
    Route(p, 2, true);
}

void TFormCom::SendCmdLong(uint8_t code, int32_t value)
{
    TimerReadData.stop();
    uint8_t p[5] = {code};
    WriteU32LE(static_cast<uint32_t>(value), p + 1);
    Route(p, 5, true);
}

void TFormCom::Serial_DevAcked() {}

void TFormCom::Route(const uint8_t* payload, int length, bool wait)
{
    if (wait && length > 0)
        AckWaitCode = payload[0];
    if (SendObserver)
        SendObserver(QByteArray(reinterpret_cast<const char*>(payload), length), wait);
}

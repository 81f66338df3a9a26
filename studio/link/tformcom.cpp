/*
 * Runs the connection dialog and the link behind it, over a COM port or USB HID. Payloads go out
 * through Route, except for the emergency stop and the search probes. Received bytes enter at
 * ComRxCallback; Receive finds the payloads, and Deliver hands them to FMain and sets LinkState to
 * 3. Timers drive the rest: search steps, the 200 ms check that puts the link online, the poll
 * tick, resends and the return of polling. They share SearchState, LinkState, Online and AckWait.
 * FormCreate must run before the timers or senders are used.
 */
#include "studio/link/tformcom.h"

#include "common/byteorder.h"
#include "common/numtext.h"
#include "platform/application.h"
#include "platform/colors.h"
#include "platform/hid.h"
#include "platform/inifile.h"
#include "platform/timers.h"
#include "studio/device/devinfo.h"
#include "studio/link/ccomhid.h"
#include "studio/link/ccomserial.h"
#include "studio/link/serialframe.h"
#include "studio/windows/tfmain.h"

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

#include <chrono>

// FormCreate makes both transports, and the destructor of the form that FormCom points to deletes
// them. The methods below use them without a null check.
TFormCom* FormCom = nullptr;
CComSerial* ComSerial = nullptr;
CComHID* ComHID = nullptr;

namespace {
// Over a transport without resends, how long polling stays off after a command that no
// acknowledgement has followed: as long as the COM port's wait with its four resends.
constexpr int kPollResumeMs = 500;
constexpr uint8_t kDeviceInfoRequest = 0x00;
// A resend waits this much longer, a few times at most, while bytes are coming in.
constexpr int kResendDelayMs = 20;
// Five delays of 20 ms add at most 100 ms, one more resend period, before the frame goes out
// again.
constexpr int kMaxResendDelays = 5;
constexpr int kResendMs = 100;

// A steady clock, so setting the system time cannot shorten or stretch a wait. The times it is
// compared with must come from the same clock.
int64_t SteadyNowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The parent owns the new widget, as usual in Qt, so the destructor does not delete it.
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
    connect(Btn_ComSearch, &QPushButton::clicked, this, &TFormCom::Btn_ComSearchClick);
    connect(Btn_ComConnect, &QPushButton::clicked, this, &TFormCom::Btn_ComConnectClick);
    connect(Btn_Disconnect, &QPushButton::clicked, this, &TFormCom::Btn_DisconnectClick);
    connect(Btn_Close, &QPushButton::clicked, this, &TFormCom::Btn_CloseClick);

    // The timers are only set up here. FormCreate starts the first two; the others start when the
    // link or a send needs them.
    TimerCom.setInterval(20);
    TimeCheckConnection.setInterval(200);
    TimerReadData.setInterval(50);
    TimerTimeout.setInterval(100);
    TimerTimeout.setTimerType(Qt::PreciseTimer); // a coarse timer may fire 5 % early
    TimerPollResume.setInterval(kPollResumeMs);
    TimerPollResume.setSingleShot(true);
    connect(&TimerCom, &QTimer::timeout, this, &TFormCom::TimerComTimer);
    connect(&TimeCheckConnection, &QTimer::timeout, this, &TFormCom::TimeCheckConnectionTimer);
    connect(&TimerReadData, &QTimer::timeout, this, &TFormCom::TimerReadDataTimer);
    connect(&TimerTimeout, &QTimer::timeout, this, &TFormCom::TimerTimeoutTimer);
    connect(&TimerPollResume, &QTimer::timeout, this, &TFormCom::TimerPollResumeTimer);
    resize(330, 300);
}

TFormCom::~TFormCom()
{
    TimerCom.stop();
    TimeCheckConnection.stop();
    TimerReadData.stop();
    TimerTimeout.stop();
    TimerPollResume.stop();
    // Only the form in use frees the shared transports. ComHID goes first and inside the body,
    // because it holds a plain pointer to the controller object that the HidDeviceController
    // member owns, and members are destroyed after the body.
    if (FormCom == this) {
        delete ComHID;
        ComHID = nullptr;
        delete ComSerial; // closes the port
        ComSerial = nullptr;
    }
}

void TFormCom::FormCreate()
{
    ComSerial = new CComSerial(57600);
    // 67 bytes hold one whole frame of the largest reply payload: 63 bytes plus 4 of framing.
    ComSerial->SetRxSize(67);
    ComSerial->OnReceive = ComRxCallback;
    HidDeviceController = std::make_unique<THidDeviceController>(DefaultHidBackend());
    ComHID = new CComHID(HidDeviceController.get());
    ComHID->SetDeviceName(QStringLiteral("TQ5271"));
    ComHID->OnReceive = ComRxCallback;
    // Arrivals counted so far are taken as seen, so the first check does not mistake them for a
    // device plugged in anew.
    SeenHidArrivals = ComHID->Arrivals();

    SetTimerInterval(TimerCom, 20);
    ProgressBar_ComSearch->setMaximum(64);

    SetWidgetColor(Edit_ConnectStatus, uint32_t(clError));
    ReadSettings();

    // Started last, because the check step uses both transports at once.
    TimerCom.start();
    TimeCheckConnection.start();
}

void TFormCom::ReadSettings()
{
    const TIniFile ini(QDir(ProgramFolder()).filePath(QStringLiteral("config.ini")));
    const bool serial = ini.ReadBool(QStringLiteral("Communication"), QStringLiteral("SerialEnable"), false);
    (serial ? comSerial : comUSBHID)->setChecked(true); // an exclusive radio is unchecked by its partner
    const int port = ini.ReadInteger(QStringLiteral("Communication"), QStringLiteral("SerialComName"), 0);
    // The setting is a list index, not a port number: 4 selects COM5. A value outside 0 to 99
    // falls back to COM1.
    ComboBox_ComName->setCurrentIndex(port >= 0 && port < ComboBox_ComName->count() ? port : 0);
    // Called by hand, because setChecked does not emit the clicked signal that normally leads
    // there.
    ChangeComType();
}

void TFormCom::ChangeComType()
{
    const bool serial = comSerial->isChecked();
    ComboBox_ComName->setEnabled(serial);
    Btn_ComSearch->setEnabled(serial);
    ComType = serial ? 1 : 0;
}

// Opens the chosen transport and shows the result at once by running the check step itself. The
// link is not online yet: LinkState is 1 until a reply sets 3, and a later check step then sets
// Online. Leftover bytes of an earlier session are dropped first, so they cannot join the first
// reply.
void TFormCom::Connect()
{
    UsbDisconnected = false;
    RxStream.Clear();
    bool opened = false;
    if (comSerial->isChecked()) {
        ComSerial->Close();
        ComType = 1;
        opened = ComSerial->Open(ComboBox_ComName->currentText(), ComboBox_Baudrate->currentText().toInt()) != 0;
        if (opened) {
            SwitchOn(TimerCom);
            // Step 4 probes only this open port at this rate, and the next TimerCom tick takes it
            // up.
            SearchState = 4;
        }
    } else {
        ComType = 0;
        ComHID->DeviceChange();
        opened = ComHID->Open != 0;
        if (opened)
            SendCmd(kDeviceInfoRequest);
    }
    LinkState = opened ? 1 : 0;
    TimeCheckConnectionTimer();
}

// Ends the link on request. The timers stop first, so nothing is resent or polled on the way down,
// and a running wait becomes 2 without a call to RequestNotAnswered. Online is cleared before
// FMain is told; the next check step, which finds the port closed, therefore does not report the
// loss a second time.
void TFormCom::Disconnect()
{
    const bool wasOnline = Online;
    TimerReadData.stop();
    TimerPollResume.stop();
    TimerTimeout.stop();
    if (AckWait == 1)
        AckWait = 2;
    if (ComSerial->IsOpen())
        ComSerial->Close();
    RxStream.Clear();
    SearchState = 0;
    Online = false;
    LinkState = 2;
    if (wasOnline)
        FMain->LinkLost();
    // The USB device stays open; what it still sends must not bring the link back.
    if (ComType == 0)
        UsbDisconnected = true;
    ShowComInfo(2);
}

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

void TFormCom::ControlsEnable()
{
    comSerial->setEnabled(true);
    comUSBHID->setEnabled(true);
    // With USB in use the port controls stay disabled, as ChangeComType leaves the port list and
    // the search button.
    if (ComType == 1) {
        Btn_ComSearch->setEnabled(true);
        ComboBox_ComName->setEnabled(true);
        ComboBox_Baudrate->setEnabled(true);
    }
    Btn_ComConnect->setEnabled(true);
    Btn_Disconnect->setEnabled(false);
}

void TFormCom::ShowComInfo(unsigned state)
{
    static const struct {
        const char* key;
        uint32_t color;
    } kStates[] = {
        {"IDS_4", clError}, {"IDS_5", clOrange}, {"IDS_6", clError}, {"IDS_7", clOk}, {"IDS_8", clError},
    };
    // The state is unsigned, so a negative LinkState turns into a huge number and is refused here
    // too.
    if (state >= sizeof kStates / sizeof kStates[0])
        return;
    Edit_ConnectStatus->setText(siLang1.GetText(QLatin1String(kStates[state].key)));
    SetWidgetColor(Edit_ConnectStatus, kStates[state].color);
    const QString none = QStringLiteral("---");
    switch (state) {
    case 0:
    case 2:
        ControlsEnable();
        Label_FirmwareInfo->setText(none);
        Label_HardwareInfo->setText(none);
        FMain->ShowDisconnected();
        break;
    case 1:
        ControlsDisable();
        break;
    case 3:
        ControlsDisable();
        Label_FirmwareInfo->setText(FormatFixed(DevInfo.FirmwareVersion, 2, QLatin1Char('.')));
        Label_HardwareInfo->setText(FormatFixed(DevInfo.HardwareVersion, 2, QLatin1Char('.')));
        FMain->ShowConnected();
        break;
    // State 4, a search without result, only frees the controls; the version labels and FMain stay
    // as they are.
    default:
        ControlsEnable();
        break;
    }
}

// Compares the transport with what the last step saw and acts on the change. The branches exclude
// each other, so a transport that has just opened can go online at the next step at the earliest:
// over USB the first step asks who the device is, the reply sets LinkState to 3, and the step 200
// ms later sets Online and starts polling. The display is updated last, when Online already fits
// the state shown.
void TFormCom::TimeCheckConnectionTimer()
{
    const bool open = ComType == 0 ? ComHID->Open != 0 : ComSerial->IsOpen();
    // A controller plugged in anew counts as newly opened even when the check never saw
    // it gone, and it ends a "Disconnect" over USB.
    const bool arrived = ComHID->Arrivals() != SeenHidArrivals;
    SeenHidArrivals = ComHID->Arrivals();
    if (arrived && ComHID->Open)
        UsbDisconnected = false;

    if (open && (!LastOpenFlag || (ComType == 0 && arrived))) {
        if (ComType == 0)
            SendCmd(kDeviceInfoRequest); // a device that has just opened is asked who it is
    } else if (!open && LastOpenFlag) {
        const bool wasOnline = Online;
        LinkState = 2;
        Online = false;
        TimerReadData.stop();
        TimerTimeout.stop();
        TimerPollResume.stop();
        // The wait ends silently: LinkLost tells FMain about the break, and no resend may go to a
        // closed port.
        if (AckWait == 1)
            AckWait = 2;
        if (wasOnline)
            FMain->LinkLost(); // a read or write under way did not finish
    } else if (LinkState == 3 && LastShownLinkState != 3) {
        Online = true;
        SwitchOn(TimerReadData);
    }
    LastOpenFlag = open ? 1 : 0;
    if (LinkState != LastShownLinkState) {
        LastShownLinkState = LinkState;
        ShowComInfo(unsigned(LinkState));
    }
}

void ComRxCallback(const char* data, int length)
{
    if (FormCom)
        FormCom->Receive(data, length);
}

void TFormCom::Receive(const char* data, int length)
{
    if (!data || length < 0)
        return;
    const auto* bytes = reinterpret_cast<const uint8_t*>(data);
    if (ComType != 1) {
        // After a disconnect, reports are dropped before Deliver, which would set LinkState back
        // to 3.
        if (!UsbDisconnected)
            Deliver(bytes, size_t(length));
        return;
    }
    // The port's blocks end anywhere: after several replies that came without a gap, or
    // inside one. The stream hands on every whole frame as a reply of its own.
    const int64_t at = ComSerial->BlockTimeMs() ? ComSerial->BlockTimeMs() : SteadyNowMs();
    RxStream.Feed(bytes, size_t(length), at, [this](const uint8_t* payload, size_t n) {
        // Step 5 ends a running search or probe at the port and rate that answered. It is set
        // before Deliver, because a request sent from the reply's handling sets step 7, which must
        // stand.
        SearchState = 5;
        Deliver(payload, n);
    });
}

// Any payload proves that the controller is alive, so the silence count restarts and LinkState
// becomes 3 whatever the code is. The wait is not ended here; that takes a call to
// Serial_DevAcked. The buffer lives on the stack, so a receiver that needs the bytes later has to
// copy them.
void TFormCom::Deliver(const uint8_t* payload, size_t length)
{
    RxSilenceTicks = 0;
    LinkState = 3;
    uint8_t buffer[kPayloadSize];
    CopyPayload(payload, length, buffer);
    if (ReceiveObserver)
        ReceiveObserver(QByteArray(reinterpret_cast<const char*>(buffer), kPayloadSize));
    FMain->HandleReply(buffer);
}

void TFormCom::TimerReadDataTimer()
{
    FMain->PollStep();
    // 31 ticks of 50 ms without a reply, about 1.5 s, mark the link as dead. Only LinkState
    // changes: Online stays set and polling goes on, so a controller that answers again is picked
    // up by the check step. Ticks count only while polling runs, so a long command does not trip
    // this.
    if (++RxSilenceTicks > 30) {
        RxSilenceTicks = 0;
        LinkState = 2;
    }
}

void TFormCom::TimerPollResumeTimer()
{
    // Over USB this is where a wait ends unanswered: nothing is resent there.
    if (AckWait == 1 && ComType == 0) {
        GiveUpWait();
        return;
    }
    if (Online)
        SwitchOn(TimerReadData);
}

// Must follow Route, which decides whether a wait is armed. A serial wait brings polling back
// itself, by its reply or by GiveUpWait. Offline, Serial_SendFrame arms nothing; the timer then
// runs out and does nothing, as Online is false.
void TFormCom::ArmPollResume()
{
    if (ComType == 0 || AckWait != 1)
        TimerPollResume.start();
}

// Records the wait but starts no timer; that is up to the caller. EmergencyWait is cleared here,
// so an ordinary request takes over from an emergency stop, and SendEmergency has to set the flag
// after this call.
void TFormCom::ArmWait(uint8_t code)
{
    ResendDelays = 0;
    AckWaitCode = code;
    AckWait = 1;
    EmergencyWait = false;
    ++WaitSerial;
}

void TFormCom::GiveUpWait()
{
    TimerTimeout.stop();
    TimerPollResume.stop();
    AckWait = 2;
    EmergencyWait = false;
    // Polling comes back, so the display goes on and the watchdog sees a dead link.
    if (Online)
        SwitchOn(TimerReadData);
    // Told last, when the old wait is fully closed, so a new request sent from this call is not
    // undone here.
    FMain->RequestNotAnswered(AckWaitCode);
}

void TFormCom::Btn_ComSearchClick()
{
    // Only asks for the search; TimerCom takes the first step at its next tick.
    if (!Online)
        SearchState = 1;
}

void TFormCom::Btn_CloseClick()
{
    if (comUSBHID->isChecked())
        ComType = 0;
    // Closing the window does not end the link: the timers belong to the object and keep running.
    accept();
}

void TFormCom::SendData(const void* payload, int length)
{
    Route(static_cast<const uint8_t*>(payload), length, false);
}

void TFormCom::SendDataAck(const void* payload, int length)
{
    TimerReadData.stop();
    Route(static_cast<const uint8_t*>(payload), length, true);
    ArmPollResume();
}

void TFormCom::SendCmd(uint8_t code)
{
    TimerReadData.stop();
    Route(&code, 1, true);
    ArmPollResume();
}

void TFormCom::SendCmdNoAck(uint8_t code)
{
    TimerReadData.stop();
    Route(&code, 1, false);
    ArmPollResume();
}

void TFormCom::SendCmdByte(uint8_t code, uint8_t argument)
{
    TimerReadData.stop();
    const uint8_t p[2] = {code, argument};
    Route(p, 2, true);
    ArmPollResume();
}

// Sends the code and then the value, lowest byte first: 1000 (0x3E8) gives the code, E8, 03, 00,
// 00.
void TFormCom::SendCmdLong(uint8_t code, int32_t value)
{
    TimerReadData.stop();
    uint8_t p[5] = {code};
    WriteU32LE(static_cast<uint32_t>(value), p + 1);
    Route(p, 5, true);
    ArmPollResume();
}

void TFormCom::Route(const uint8_t* payload, int length, bool wait)
{
    // The observer sees the payload even when Serial_SendFrame then drops it because the link is
    // not online.
    if (SendObserver)
        SendObserver(QByteArray(reinterpret_cast<const char*>(payload), length), wait);
    if (ComType == 0) {
        // The same wait as over a COM port, without resends: it ends on the request's own
        // reply, or unanswered when polling comes back after a while.
        if (wait && length > 0)
            ArmWait(payload[0]);
        ComHID->Send(payload, length);
    } else {
        Serial_SendFrame(payload, length, wait);
    }
}

// Bypasses Route, so it calls the observer and arms the wait itself. It takes 1 to 63 bytes; over
// a COM port the link must also be online. Over USB the poll-resume timer ends an unanswered wait
// after 500 ms. Over a COM port that timer is stopped, because TimerTimeout resends the frame and
// in the end brings polling back.
bool TFormCom::SendEmergency(const void* payload, int length)
{
    const auto* p = static_cast<const uint8_t*>(payload);
    if (!p || length <= 0 || length > kPayloadSize)
        return false;
    if (ComType == 0) {
        if (!ComHID->Open || UsbDisconnected)
            return false;
        TimerReadData.stop();
        if (SendObserver)
            SendObserver(QByteArray(reinterpret_cast<const char*>(p), length), true);
        ArmWait(p[0]);
        const bool sent = ComHID->Send(p, length);
        TimerPollResume.start();
        return sent;
    }
    if (!Online || !ComSerial->IsOpen())
        return false;
    TimerReadData.stop();
    TimerPollResume.stop();
    if (SendObserver)
        SendObserver(QByteArray(reinterpret_cast<const char*>(p), length), true);
    const int n = BuildSerialFrame(p, length, SerialTxFrame, int(sizeof SerialTxFrame));
    if (n == 0 || !ComSerial->SendPriority(SerialTxFrame, n))
        return false;
    // It becomes the request waited for: the resends are its own from now on.
    SerialTxLength = uint8_t(n);
    ResendsLeft = 4;
    ArmWait(p[0]);
    EmergencyWait = true;
    SearchState = 7;
    TimerTimeout.start(100);
    return true;
}

void TFormCom::Serial_SendFrame(const void* payload, int length, bool wait)
{
    // Before the link is online only search frames may go to the port, so requests are dropped
    // here and no wait is armed.
    if (!Online)
        return;
    const auto* p = static_cast<const uint8_t*>(payload);
    if (!wait) {
        // Built aside, so that a frame without wait never replaces the one a wait resends.
        uint8_t frame[sizeof SerialTxFrame];
        if (const int n = BuildSerialFrame(p, length, frame, int(sizeof frame)))
            ComSerial->Send(frame, n);
        return;
    }
    const int n = BuildSerialFrame(p, length, SerialTxFrame, int(sizeof SerialTxFrame));
    // A refused payload has not touched SerialTxFrame, so a running wait still resends its own
    // frame.
    if (n == 0)
        return;
    // The longest frame is 251 + 4 = 255 bytes, which just fits the 8-bit length.
    SerialTxLength = uint8_t(n);
    ResendsLeft = 4;
    ArmWait(p[0]);
    SearchState = 7;
    ComSerial->Send(SerialTxFrame, SerialTxLength);
    // Restarted, not just switched on: a wait that replaces a running one gets its own full
    // 100 ms, or its frame is resent before the reply can come and the command runs twice.
    TimerTimeout.start(100);
}

// Works while the link is offline, as a probe must, and arms no wait: the search counts its tries
// in ProbeFramesLeft.
void TFormCom::Serial_SendSearchFrame(const void* payload, int length)
{
    uint8_t frame[sizeof SerialTxFrame];
    if (const int n = BuildSerialFrame(static_cast<const uint8_t*>(payload), length, frame, int(sizeof frame)))
        ComSerial->Send(frame, n);
}

bool TFormCom::Serial_CheckRxFrame(const char* data, unsigned length) const
{
    return CheckSerialFrame(reinterpret_cast<const uint8_t*>(data), length);
}

void TFormCom::Serial_SetRxSize(int size) { ComSerial->SetRxSize(size); }

// Both timers that would bring polling back are stopped here, and polling itself is not started,
// so the caller has to see to that.
void TFormCom::Serial_DevAcked()
{
    AckWait = 0;
    EmergencyWait = false;
    TimerTimeout.stop();
    TimerPollResume.stop();
}

// Decides at the end of a period whether to stop, wait longer, resend or give up. With no delays,
// a frame sent at 0 ms is resent at 100, 200, 300 and 400 ms and given up at 500 ms, the same 500
// ms that polling stays off over USB.
void TFormCom::TimerTimeoutTimer()
{
    // A reply that has come but waits in the event queue is taken first: resending what
    // was answered runs the command twice. Its handling may have started the next wait,
    // which has its own full period.
    const unsigned serial = WaitSerial;
    ComSerial->DeliverPending();
    if (WaitSerial != serial)
        return;
    // The delivery above may have brought the acknowledgement, or the wait may have ended
    // otherwise; then no further tick is needed.
    if (AckWait != 1) {
        TimerTimeout.stop();
        return;
    }
    // The period counts from when the frame went out, not from when it was handed to the
    // port: a busy machine may write it late.
    const int64_t sinceWrite = SteadyNowMs() - ComSerial->LastWriteDoneMs();
    // While the frame is still being written, the last finished write is an earlier one, so its
    // time says nothing about this request.
    if (ComSerial->WriteInProgress() && ResendDelays < kMaxResendDelays) {
        ++ResendDelays;
        TimerTimeout.start(kResendDelayMs);
        return;
    }
    // A frame written 40 ms ago gets another 60 ms. The 2 ms margin keeps a tick that comes
    // slightly early from starting a tiny extra wait.
    if (sinceWrite < kResendMs - 2) {
        TimerTimeout.start(int(kResendMs - sinceWrite));
        return;
    }
    // Bytes on their way (not read yet, or a frame partway in): the reply may be among
    // them. It is given a little longer before the request goes out again.
    if (ResendDelays < kMaxResendDelays && (ComSerial->InputWaiting() > 0 || RxStream.Pending() > 0)) {
        ++ResendDelays;
        TimerTimeout.start(kResendDelayMs);
        return;
    }
    ResendDelays = 0;
    TimerTimeout.start(kResendMs);
    if (ResendsLeft != 0) {
        --ResendsLeft;
        // Resends of the emergency stop keep its priority, so they do not queue behind ordinary
        // frames.
        if (EmergencyWait)
            ComSerial->SendPriority(SerialTxFrame, SerialTxLength);
        else
            ComSerial->Send(SerialTxFrame, SerialTxLength);
        return;
    }
    GiveUpWait();
}

// Opens the port and rate now selected in the lists. Old bytes are dropped, so half a frame read
// at another rate cannot spoil the first answer. On failure SearchState stays as it was: step 2
// then goes on to the next port, and step 8 to the next rate.
bool TFormCom::OpenSearchPort()
{
    ComSerial->Close();
    RxStream.Clear();
    if (!ComSerial->Open(ComboBox_ComName->currentText(), ComboBox_Baudrate->currentText().toInt()))
        return false;
    SetTimerInterval(TimerCom, 50);
    SearchState = 3;
    return true;
}

// One step of the search per tick, so the window stays responsive. Step 2 opens a port at the
// first rate, step 3 probes it, and step 8 moves to the next rate, or back to 2 after the last. A
// port that opens but stays silent takes about 270 ms per rate, some 1.4 s for five rates. A reply
// sets step 5 from Receive; Disconnect sets 0.
void TFormCom::TimerComTimer()
{
    switch (SearchState) {
    case 1:
        Edit_ConnectStatus->setText(siLang1.GetText(QStringLiteral("IDS_9")));
        ControlsDisable();
        ProgressBar_ComSearch->setValue(0);
        SearchPortCount = ComboBox_ComName->count();
        ComboBox_ComName->setCurrentIndex(0);
        // One more than the number of ports, so the bar is not full while ports are still being
        // tried.
        ProgressBar_ComSearch->setMaximum(SearchPortCount + 1);
        SetTimerInterval(TimerCom, 20);
        SearchPortIndex = 0;
        ComboBox_Baudrate->setCurrentIndex(0);
        SearchBaudIndex = 0;
        SearchState = 2;
        break;
    case 2:
        ProbeMode = 2;
        if (SearchPortIndex < ComboBox_ComName->count()) {
            ComboBox_ComName->setCurrentIndex(SearchPortIndex);
            // Advanced before the port is opened, so the next visit moves on whatever comes of
            // this one.
            ++SearchPortIndex;
            ProbeFramesLeft = 4;
            ProgressBar_ComSearch->setValue(SearchPortIndex);
            ComboBox_Baudrate->setCurrentIndex(0);
            SearchBaudIndex = 0;
            OpenSearchPort(); // a port that does not open costs this tick; the next takes the next port
        } else {
            SearchState = 6;
        }
        break;
    case 3:
        if (ProbeFramesLeft > 0) {
            --ProbeFramesLeft;
            Serial_SendSearchFrame(&kDeviceInfoRequest, 1);
        } else if (ProbeMode == 4) {
            SearchState = 6;
        } else {
            SetTimerInterval(TimerCom, 20);
            SearchState = 8;
        }
        break;
    case 4:
        // Connect has already opened this port, so only the probe count and the slower tick are
        // set.
        ProbeFramesLeft = 4;
        SetTimerInterval(TimerCom, 50);
        SearchState = 3;
        ProbeMode = 4;
        break;
    case 5:
        ProgressBar_ComSearch->setValue(0);
        break;
    case 6:
        // Shows the result without changing LinkState, then closes the last port tried.
        ShowComInfo(4);
        ComSerial->Close();
        SearchState = 0;
        break;
    case 8:
        ProbeMode = 8;
        // Rate 0 was tried in step 2, so this starts with rate 1; with five rates, index 4 is the
        // last.
        if (SearchBaudIndex + 1 < ComboBox_Baudrate->count()) {
            ++SearchBaudIndex;
            ComboBox_Baudrate->setCurrentIndex(SearchBaudIndex);
            ProbeFramesLeft = 4;
            OpenSearchPort();
        } else {
            SearchState = 2;
        }
        break;
    default: // 0 idle, 7 waiting for an acknowledgement
        break;
    }
}

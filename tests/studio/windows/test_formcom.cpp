// The connection dialog over the link, with the studio's windows: what it shows of the link
// state and the search, and the main window taking the link's replies (the settings read that
// the identity starts). The link's own rules are tested without windows in tests/link.
#include "common/byteorder.h"
#include "platform/application.h"
#include "platform/colors.h"
#include "platform/hidfake.h"
#include "platform/serial.h"
#include "tests/support/fake_link.h"
#include "controller/device/devinfo.h"
#include "controller/device/dispatchrules.h"
#include "controller/link/ccomhid.h"
#include "controller/link/ccomserial.h"
#include "controller/link/serialframe.h"
#include "studio/windows/tformcom.h"
#include "studio/windows/startup.h"
#include "studio/windows/tfmain.h"
#include "tests/fixtures/sim_controller.h"
#include "tests/support/studio_env.h"
#include "tests/support/testutil.h"
#include "tests/support/controls.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {
using Bytes = std::vector<uint8_t>;

FakeHidBackend& Hid()
{
    static FakeHidBackend backend;
    return backend;
}

// The in-memory HID backend and an empty machine port list, for the windows' creation.
class LinkTestEnvironment : public StudioWindowsEnv {
protected:
    void BeforeCreate() override
    {
        SetDefaultHidBackend(&Hid());
        SetSystemSerialDevicesForTests([] { return std::vector<std::string>(); });
    }
};
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new LinkTestEnvironment);

// Records what reaches the main window's reply dispatcher.
struct ReplyWatcher {
    std::vector<Bytes> replies;
    void operator()(const QByteArray& payload)
    {
        const auto* p = reinterpret_cast<const uint8_t*>(payload.constData());
        replies.emplace_back(p, p + payload.size());
    }
};

size_t CountCode(const std::vector<Bytes>& payloads, uint8_t code)
{
    size_t n = 0;
    for (const Bytes& p : payloads)
        n += !p.empty() && p[0] == code;
    return n;
}

Bytes Payloads(const std::vector<Bytes>& reports, size_t i)
{
    return Bytes(reports.at(i).begin() + 1, reports.at(i).end());
}

class LinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const HidDeviceInfo& d : Hid().Enumerate())
            Hid().Remove(d.path);
        QCoreApplication::processEvents();
        // A fresh core; the tests start the link's timers they need, or call the handlers themselves.
        StudioWindowsEnv::RenewCore();
        EnvCore()->Link().Halt();
        FormCom->ShowComInfo(0);
        FormCom->comUSBHID->setChecked(true);
        FormCom->ChangeComType();
        EnvCore()->Link().ReceiveObserver = std::ref(watcher);
        FormCom->show(); // the dialog whose controls are used
    }
    void TearDown() override
    {
        FormCom->hide();
        // Nothing of a test is left waiting or polling for the next one.
        EnvCore()->Link().Halt();
        EnvCore()->Link().ReceiveObserver = nullptr;
        for (const char* var : {"TQ527_COM1", "TQ527_COM2", "TQ527_COM3"})
            unsetenv(var);
    }

    static void ChooseSerial(int portIndex, const char* baud)
    {
        FormCom->comSerial->setChecked(true);
        FormCom->ChangeComType();
        FormCom->ComboBox_ComName->setCurrentIndex(portIndex);
        FormCom->ComboBox_Baudrate->setCurrentText(QLatin1String(baud));
    }
    static QString Status() { return FormCom->Edit_ConnectStatus->text(); }
    static bool ShowsConnected() { return EnvCore()->Link().Status().online && Status() == QLatin1String("Connected"); }

    // Connects through the dialog's "Connect" to COM1 where the simulated controller listens.
    void ConnectSerial(SimController& sim)
    {
        setenv("TQ527_COM1", sim.Path().c_str(), 1);
        ChooseSerial(0, "57600");
        EnvCore()->Link().Start();
        FormCom->Btn_ComConnect->click();
        ASSERT_TRUE(WaitUntil(ShowsConnected));
        ASSERT_TRUE(WaitUntil(SettingsReadDone));
    }

    // The identity starts the settings read; its chain ends with polling on and no wait.
    static bool SettingsReadDone()
    {
        return !EnvCore()->SettingsReadPending() && EnvCore()->Link().Status().wait != 1
               && EnvCore()->Link().Status().polling
               && EnvCore()->Records().SettingsChainState.Running() == SettingsChain::None;
    }

    // Opens the USB controller of the HID backend, answered by the simulated controller's replies.
    std::string PlugUsb(SimController::Responder responder = SimController::DefaultResponder({}))
    {
        FakeHidBackend::Device d;
        d.info.productName = "TQ5271";
        const std::string path = Hid().Add(d);
        Hid().SetResponder(path, std::move(responder));
        EXPECT_TRUE(WaitUntil([] { return EnvCore()->Link().Hid()->Open == 1; }));
        return path;
    }
    static std::vector<Bytes> Requests(const std::string& path)
    {
        std::vector<Bytes> out;
        for (const Bytes& r : Hid().Written(path))
            out.push_back(Bytes(r.begin() + 1, r.end()));
        return out;
    }

    ReplyWatcher watcher;
    MessageBoxRecorder boxes; // the dispatcher's boxes (an old firmware) are answered, not shown
};
} // namespace

TEST_F(LinkTest, ConnectOnAChosenPort)
{
    SimController::Identity id;
    id.firmware = 1.22f;
    id.hardware = 2.5f;
    SimController sim(57600, id);
    ASSERT_TRUE(sim.Start());
    setenv("TQ527_COM1", sim.Path().c_str(), 1);
    ChooseSerial(0, "57600");
    EnvCore()->Link().Start();

    FormCom->Btn_ComConnect->click();
    EXPECT_EQ(Status(), "Port opened");
    EXPECT_EQ(WidgetColor(FormCom->Edit_ConnectStatus), ColorFromBGR(clOrange));
    EXPECT_FALSE(FormCom->Btn_ComConnect->isEnabled());
    EXPECT_EQ(EnvCore()->Link().Status().search, 4);

    ASSERT_TRUE(WaitUntil(ShowsConnected));
    EXPECT_EQ(WidgetColor(FormCom->Edit_ConnectStatus), ColorFromBGR(clOk));
    EXPECT_EQ(FormCom->Label_FirmwareInfo->text(), "1.22");
    EXPECT_EQ(FormCom->Label_HardwareInfo->text(), "2.50");
    EXPECT_EQ(Control<QLabel>(FMain, "ConnectionStatus")->text(),
              "Connected to TQ5271 ver.: 1.22  (Simulated controller)");
    EXPECT_EQ(sim.Requests().at(0), Bytes{0x00});
    // Answered (5), or already waiting (7) for the settings read that the identity starts.
    EXPECT_TRUE(EnvCore()->Link().Status().search == 5 || EnvCore()->Link().Status().search == 7)
        << EnvCore()->Link().Status().search;
    // Polling runs: its ticks count the silence since the last reply.
    EXPECT_TRUE(WaitUntil([] { return EnvCore()->Link().Status().polling; }));
    EXPECT_TRUE(WaitUntil([&] {
        const auto requests = sim.Requests();
        return std::any_of(requests.begin(), requests.end(), [](const Bytes& r) { return !r.empty() && r[0] == 0x0A; });
    }));
    FormCom->Btn_Disconnect->click();
    EXPECT_EQ(Status(), "Disconnected");
    EXPECT_FALSE(EnvCore()->Link().Serial()->IsOpen());
    EXPECT_EQ(Control<QLabel>(FMain, "ConnectionStatus")->text(), "No connection");
}

TEST_F(LinkTest, APortThatDoesNotOpenShowsPortClosed)
{
    ChooseSerial(4, "57600"); // COM5: no such port here
    FormCom->Connect();
    EXPECT_EQ(EnvCore()->Link().Status().state, 0);
    EXPECT_EQ(Status(), "Port closed");
    EXPECT_TRUE(FormCom->Btn_ComConnect->isEnabled());
}

TEST_F(LinkTest, SearchEndsOnThePortAndRateThatAnswer)
{
    SimController silent(57600);
    SimController answering(57600);
    ASSERT_TRUE(silent.Start());
    ASSERT_TRUE(answering.Start());
    silent.SetSilent(true);
    setenv("TQ527_COM1", silent.Path().c_str(), 1);
    setenv("TQ527_COM3", answering.Path().c_str(), 1); // COM2 does not exist
    ChooseSerial(7, "9600");
    EnvCore()->Link().Start();

    FormCom->Btn_ComSearch->click();
    ASSERT_TRUE(WaitUntil([] { return EnvCore()->Link().Status().search == 5; }, 10000));
    EXPECT_EQ(FormCom->ComboBox_ComName->currentText(), "COM3");
    EXPECT_EQ(FormCom->ComboBox_Baudrate->currentText(), "57600");
    EXPECT_EQ(FormCom->ProgressBar_ComSearch->maximum(), 101);
    ASSERT_TRUE(WaitUntil([] { return FormCom->ProgressBar_ComSearch->value() == 0; }));
    ASSERT_TRUE(WaitUntil(ShowsConnected));
    EXPECT_TRUE(EnvCore()->Link().Serial()->IsOpen());
    // COM1 was tried; all it heard at its own rate were probes.
    EXPECT_FALSE(silent.Requests().empty());
    EXPECT_EQ(CountCode(silent.Requests(), 0x00), silent.Requests().size()) << [&] {
        std::string codes;
        for (const Bytes& r : silent.Requests())
            codes += std::to_string(r.empty() ? -1 : r[0]) + "/" + std::to_string(r.size()) + " ";
        return codes;
    }();

    // Online, "Search" is off and does nothing (the state may be an acknowledgement wait by
    // now: the first device information starts the settings read).
    const int state = EnvCore()->Link().Status().search;
    EXPECT_FALSE(FormCom->Btn_ComSearch->isEnabled());
    QTest::mouseClick(FormCom->Btn_ComSearch, Qt::LeftButton);
    EXPECT_EQ(EnvCore()->Link().Status().search, state);
    EXPECT_TRUE(EnvCore()->Link().Serial()->IsOpen());
    FormCom->Disconnect();
}

TEST_F(LinkTest, SearchShowsItsProgressAndNotFound)
{
    // No port opens here: the search walks the dialog's hundred ports and ends "Not found".
    ChooseSerial(0, "38400");
    UserClick(FormCom->Btn_ComSearch);
    EnvCore()->Link().TimerComTimer();
    EXPECT_EQ(Status(), "Searching...");
    EXPECT_FALSE(FormCom->Btn_ComSearch->isEnabled());
    EXPECT_FALSE(FormCom->Btn_ComConnect->isEnabled());
    EXPECT_EQ(FormCom->ProgressBar_ComSearch->maximum(), 101);
    EXPECT_EQ(FormCom->ComboBox_Baudrate->currentText(), "9600");
    EnvCore()->Link().TimerComTimer();
    EXPECT_EQ(FormCom->ProgressBar_ComSearch->value(), 1);
    for (int tick = 0; tick < 1000 && EnvCore()->Link().Status().search != 0; ++tick)
        EnvCore()->Link().TimerComTimer();
    EXPECT_EQ(EnvCore()->Link().Status().search, 0);
    EXPECT_EQ(Status(), "Not found");
    EXPECT_EQ(WidgetColor(FormCom->Edit_ConnectStatus), ColorFromBGR(clError));
    EXPECT_TRUE(FormCom->Btn_ComSearch->isEnabled());
    EXPECT_TRUE(FormCom->Btn_ComConnect->isEnabled());
    EXPECT_EQ(FormCom->ComboBox_ComName->currentText(), "COM100");
    EXPECT_EQ(FormCom->ProgressBar_ComSearch->value(), 100);
}

TEST_F(LinkTest, ControllerGoneShowsDisconnectedAtTheNextCheck)
{
    SimController sim(57600);
    ASSERT_TRUE(sim.Start());
    ConnectSerial(sim);
    sim.CloseSide();
    ASSERT_TRUE(WaitUntil([] { return !EnvCore()->Link().Serial()->IsOpen(); }));
    ASSERT_TRUE(WaitUntil([] { return Status() == "Disconnected"; })); // the check step's own tick
    EXPECT_FALSE(EnvCore()->Link().Status().online);
    EXPECT_FALSE(EnvCore()->Link().Status().polling);
    EXPECT_EQ(Control<QLabel>(FMain, "ConnectionStatus")->text(), "No connection");
    EXPECT_EQ(FormCom->Label_FirmwareInfo->text(), "---");
}

TEST_F(LinkTest, WatchdogShowsDisconnectedAndTheNextReplyConnects)
{
    // Online over the fake port; its virtual time stands still, so no reply comes.
    MemoryLink mem;
    mem.Attach(EnvCore()->Link());
    ASSERT_EQ(Status(), "Connected");
    for (int tick = 0; tick < 30; ++tick)
        EnvCore()->Link().TimerReadDataTimer();
    EXPECT_EQ(EnvCore()->Link().Status().state, 3);
    EnvCore()->Link().TimerReadDataTimer();
    EXPECT_EQ(EnvCore()->Link().Status().state, 2);
    EnvCore()->Link().TimeCheckConnectionTimer();
    EXPECT_EQ(Status(), "Disconnected");
    EXPECT_TRUE(FormCom->Btn_ComConnect->isEnabled());
    EXPECT_TRUE(EnvCore()->Link().Status().online);
    EXPECT_TRUE(EnvCore()->Link().Status().polling); // polling goes on

    EnvCore()->Link().SendCmdNoAck(0x0B); // a sender stops polling
    ASSERT_FALSE(EnvCore()->Link().Status().polling);
    const char reply[] = {char(0xEA), 0x01, 0x00, 0x51, char(0xA4)};
    EnvCore()->Link().Receive(reply, 5);
    EXPECT_EQ(EnvCore()->Link().Status().state, 3);
    EnvCore()->Link().TimeCheckConnectionTimer();
    EXPECT_EQ(Status(), "Connected");
    // Polling is back, or comes back with the end of the wait the reply started (the
    // settings read): it stays off while a wait is open.
    EXPECT_EQ(EnvCore()->Link().Status().polling, !EnvCore()->Link().Status().waiting);
    mem.Detach();
}

TEST_F(LinkTest, UsbConnectWithTheControllerPluggedIn)
{
    const std::string path = PlugUsb();
    EnvCore()->Link().Start(); // the first check step sees it open

    FormCom->Btn_ComConnect->click();
    // One request from the connect, one from the check step that sees the device open.
    EXPECT_EQ(CountCode(Requests(path), 0x00), 2u);
    EXPECT_EQ(Hid().Written(path).at(0).size(), 65u);
    EXPECT_EQ(Payloads(Hid().Written(path), 0), Requests(path).at(0));
    ASSERT_TRUE(WaitUntil(ShowsConnected));
    EXPECT_EQ(FormCom->Label_FirmwareInfo->text(), "1.22");
    // The settings read that the identity starts runs to its end before anything else.
    ASSERT_TRUE(WaitUntil(SettingsReadDone));

    // Disconnect is final over USB: the device stays open, what it sends is dropped.
    FormCom->Btn_Disconnect->click();
    EXPECT_EQ(Status(), "Disconnected");
    EXPECT_FALSE(EnvCore()->Link().Status().polling);
    EXPECT_EQ(EnvCore()->Link().Hid()->Open, 1);
    {
        bool marker = false;
        const ScopedSwap<std::function<void(const char*, int)>> hook(
            EnvCore()->Link().Hid()->OnReceive, [&](const char* d, int n) {
                marker = marker || (n > 0 && uint8_t(d[0]) == 0x5C);
                EnvCore()->Link().Receive(d, n);
            });
        const size_t seen = watcher.replies.size();
        Hid().Inject(path, {0x01, 0x0A});
        Hid().Inject(path, {0x01, 0x5C});
        ASSERT_TRUE(WaitUntil([&] { return marker; })); // both reports have come
        EXPECT_EQ(watcher.replies.size(), seen);
        EnvCore()->Link().TimeCheckConnectionTimer();
        EXPECT_EQ(Status(), "Disconnected");
        EXPECT_FALSE(EnvCore()->Link().Status().online);
    }

    // Connecting again asks once: the device stayed open.
    Hid().ClearWritten(path);
    FormCom->Connect();
    EXPECT_EQ(CountCode(Requests(path), 0x00), 1u);
    ASSERT_TRUE(WaitUntil(ShowsConnected));
    ASSERT_TRUE(WaitUntil(SettingsReadDone));
}

TEST_F(LinkTest, UsbControllerPluggedInConnectsByItself)
{
    EnvCore()->Link().Start();
    const std::string path = PlugUsb();
    ASSERT_TRUE(WaitUntil(ShowsConnected));
    ASSERT_TRUE(WaitUntil(SettingsReadDone));
    EXPECT_EQ(CountCode(Requests(path), 0x00), 1u);
    EXPECT_TRUE(EnvCore()->Link().Status().polling);

    // Unplugged: the next device change closes it and the check step takes the link down.
    Hid().Remove(path);
    ASSERT_TRUE(WaitUntil([] { return Status() == "Disconnected" && !EnvCore()->Link().Status().online; }));
    EXPECT_FALSE(EnvCore()->Link().Status().polling);
    // Plugged in again: connected again without any user action.
    PlugUsb();
    ASSERT_TRUE(WaitUntil(ShowsConnected));
    ASSERT_TRUE(WaitUntil(SettingsReadDone));
}

// The language switch (the hidden language box, which assistive tools reach) leaves the
// connection panel on the link's state, in the new language.
TEST_F(LinkTest, LanguageSwitchKeepsTheLinkStateOnThePanel)
{
    EnvCore()->Link().Start();
    const std::string path = PlugUsb();
    ASSERT_TRUE(WaitUntil(ShowsConnected));
    auto* panel = Control<QLabel>(FMain, "ConnectionStatus");
    auto* language = Control<QComboBox>(FMain, "siLangCombo1");
    const QString english = panel->text();
    ASSERT_TRUE(english.startsWith("Connected to TQ5271 ver.: ")) << english.toStdString();
    const QString device = english.mid(int(strlen("Connected to ")));
    QTest::keyClick(language, Qt::Key_Up);
    EXPECT_EQ(panel->text(), QString::fromUtf8("Połączono z ") + device);
    EXPECT_EQ(WidgetColor(panel), ColorFromBGR(0x996600));
    QTest::keyClick(language, Qt::Key_Down);
    EXPECT_EQ(panel->text(), english);
    EXPECT_EQ(WidgetColor(panel), ColorFromBGR(0x996600));

    Hid().Remove(path);
    ASSERT_TRUE(WaitUntil([] { return !EnvCore()->Link().Status().online; }));
    ASSERT_TRUE(WaitUntil([&] { return panel->text() == "No connection"; }));
    QTest::keyClick(language, Qt::Key_Up);
    EXPECT_EQ(panel->text(), QString::fromUtf8("Brak połączenia"));
    EXPECT_EQ(WidgetColor(panel), ColorFromBGR(0x667CFD));
    QTest::keyClick(language, Qt::Key_Down);
    EXPECT_EQ(panel->text(), "No connection");
}

// The connection dialog, too, shows the link's state in the language switched to, whatever
// state it is: connected, disconnected, port closed.
TEST_F(LinkTest, LanguageSwitchKeepsTheLinkStateInTheDialog)
{
    auto* language = Control<QComboBox>(FMain, "siLangCombo1");
    EnglishAfter english{language};
    const struct {
        const char* english;
        const char* polish;
        uint32_t colour;
    } kStates[] = {
        {"Port closed", "Port zamknięty", clError},
        {"Connected", "Połączony", clOk},
        {"Disconnected", "Rozłączony", clError},
    };
    EnvCore()->Link().Start();
    std::string path;
    for (const auto& state : kStates) {
        SCOPED_TRACE(state.english);
        if (QLatin1String(state.english) == QLatin1String("Connected")) {
            path = PlugUsb();
            ASSERT_TRUE(WaitUntil(ShowsConnected));
        } else if (QLatin1String(state.english) == QLatin1String("Disconnected")) {
            Hid().Remove(path);
            ASSERT_TRUE(WaitUntil([] { return !EnvCore()->Link().Status().online && Status() == "Disconnected"; }));
        }
        ASSERT_EQ(Status(), state.english);
        const bool connectEnabled = FormCom->Btn_ComConnect->isEnabled();
        QTest::keyClick(language, Qt::Key_Up);
        EXPECT_EQ(Status(), QString::fromUtf8(state.polish));
        EXPECT_EQ(WidgetColor(FormCom->Edit_ConnectStatus), ColorFromBGR(state.colour));
        EXPECT_EQ(FormCom->Btn_ComConnect->isEnabled(), connectEnabled);
        EXPECT_EQ(FormCom->Btn_Disconnect->isEnabled(), !connectEnabled);
        QTest::keyClick(language, Qt::Key_Down);
        EXPECT_EQ(Status(), state.english);
        EXPECT_EQ(WidgetColor(FormCom->Edit_ConnectStatus), ColorFromBGR(state.colour));
    }
}

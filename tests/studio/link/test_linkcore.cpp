// The link without windows: over a COM port through the real termios driver against the
// simulated controller, and over USB with the in-memory HID backend. A dispatcher of the
// acknowledgement rule alone stands in for the main window's.
#include "platform/hid.h"
#include "platform/hidfake.h"
#include "platform/serial.h"
#include "platform/timers.h"
#include "studio/core/replyack.h"
#include "studio/device/dispatchrules.h"
#include "studio/link/ccomhid.h"
#include "studio/link/ccomserial.h"
#include "studio/link/linkcore.h"
#include "studio/link/serialframe.h"
#include "tests/fixtures/sim_controller.h"
#include "tests/support/testutil.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {
using Bytes = std::vector<uint8_t>;

size_t CountCode(const std::vector<Bytes>& payloads, uint8_t code)
{
    size_t n = 0;
    for (const Bytes& p : payloads)
        n += !p.empty() && p[0] == code;
    return n;
}

Bytes PollRequest(uint8_t code)
{
    Bytes p(63, 0);
    p[0] = code;
    return p;
}

Bytes Reply63(std::initializer_list<uint8_t> head)
{
    Bytes b(63, 0);
    std::copy(head.begin(), head.end(), b.begin());
    return b;
}

class LinkCoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        controller = std::make_unique<THidDeviceController>(&hid);
        usb = std::make_unique<CComHID>(controller.get());
        usb->SetDeviceName(QStringLiteral("TQ5271"));
        serial = std::make_unique<CComSerial>(57600);
        serial->SetRxSize(67);
        link = std::make_unique<TLinkCore>(serial.get(), usb.get());
        link->Configure({QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3")},
                        {9600, 19200, 38400, 57600, 115200}, false);
        serial->OnReceive = [this](const char* d, int n) { link->Receive(d, n); };
        usb->OnReceive = [this](const char* d, int n) { link->Receive(d, n); };

        TLinkCore* l = link.get();
        QObject::connect(l, &TLinkCore::ReplyReceived, l, [this](const uint8_t* p) { Dispatch(p); });
        QObject::connect(l, &TLinkCore::PollDue, l, [this] {
            ++polls;
            const Bytes poll = PollRequest(0x0A);
            link->SendData(poll.data(), int(poll.size()));
        });
        QObject::connect(l, &TLinkCore::LinkStateShown, l, [this](int s) { shown.push_back(s); });
        QObject::connect(l, &TLinkCore::RequestNotAnswered, l, [this](uint8_t c) { notAnswered.push_back(c); });
        QObject::connect(l, &TLinkCore::LinkLost, l, [this] { ++lost; });
        QObject::connect(l, &TLinkCore::SearchChoice, l, [this](int port, int baud) { choice = {port, baud}; });
        QObject::connect(l, &TLinkCore::SearchProgress, l, [this](int v) { progress = v; });
    }
    void TearDown() override
    {
        link.reset();
        serial.reset();
        usb.reset();
        for (const char* var : {"TQ527_COM1", "TQ527_COM2", "TQ527_COM3"})
            unsetenv(var);
    }

    // The acknowledgement rule, as the main window's dispatcher applies it: the reply
    // answers the oldest request of its kind that waits.
    void Dispatch(const uint8_t* p)
    {
        replies.emplace_back(p, p + 63);
        ReplyAcknowledgement(*link, p, false).Finish();
    }

    bool OnlineAndPolling() const { return link->Online && link->LinkState == 3 && link->TimerReadData.isActive(); }

    // Connects to COM1, where the simulated controller listens, and waits until polling runs.
    void ConnectSerial(SimController& sim)
    {
        setenv("TQ527_COM1", sim.Path().c_str(), 1);
        link->TimerCom.start();
        link->TimeCheckConnection.start();
        link->Connect(true, QStringLiteral("COM1"), 57600);
        ASSERT_TRUE(WaitUntil([this] { return OnlineAndPolling() && !link->Waiting(); }));
    }

    std::string PlugUsb(SimController::Responder responder = SimController::DefaultResponder({}))
    {
        FakeHidBackend::Device d;
        d.info.productName = "TQ5271";
        const std::string path = hid.Add(d);
        hid.SetResponder(path, std::move(responder));
        EXPECT_TRUE(WaitUntil([this] { return usb->Open == 1; }));
        return path;
    }
    std::vector<Bytes> UsbRequests(const std::string& path) const
    {
        std::vector<Bytes> out;
        for (const Bytes& r : hid.Written(path))
            out.push_back(Bytes(r.begin() + 1, r.end()));
        return out;
    }

    FakeHidBackend hid;
    std::unique_ptr<THidDeviceController> controller;
    std::unique_ptr<CComHID> usb;
    std::unique_ptr<CComSerial> serial;
    std::unique_ptr<TLinkCore> link;

    std::vector<Bytes> replies;
    std::vector<int> shown;
    std::vector<uint8_t> notAnswered;
    int lost = 0;
    int polls = 0;
    std::pair<int, int> choice{-1, -1};
    int progress = -1;
};
} // namespace

TEST_F(LinkCoreTest, ChosenPortIsProbedThenOnlineUntilDisconnect)
{
    SimController sim(57600);
    ASSERT_TRUE(sim.Start());
    setenv("TQ527_COM1", sim.Path().c_str(), 1);
    link->TimerCom.start();
    link->TimeCheckConnection.start();

    link->Connect(true, QStringLiteral("COM1"), 57600);
    EXPECT_EQ(shown, std::vector<int>{1}); // port open
    EXPECT_EQ(link->SearchState, TLinkCore::kSearchProbeChosen);
    EXPECT_EQ(link->ComType, 1);

    ASSERT_TRUE(WaitUntil([this] { return OnlineAndPolling(); }));
    EXPECT_EQ(shown.back(), 3);
    EXPECT_EQ(sim.Requests().at(0), Bytes{0x00});
    EXPECT_EQ(replies.at(0)[0], 0x00);
    // Polling runs and the controller answers it: its replies keep the watchdog quiet.
    ASSERT_TRUE(WaitUntil([&] { return CountCode(sim.Requests(), 0x0A) >= 3; }));
    EXPECT_TRUE(link->Online);
    EXPECT_TRUE(lost == 0 && notAnswered.empty());

    link->Disconnect();
    EXPECT_EQ(shown.back(), 2);
    EXPECT_FALSE(serial->IsOpen());
    EXPECT_FALSE(link->TimerReadData.isActive());
    EXPECT_EQ(lost, 1); // a read or write under way is reported by the dispatcher
}

TEST_F(LinkCoreTest, APortThatDoesNotOpenStaysClosed)
{
    link->Connect(true, QStringLiteral("COM5"), 57600); // no such port here
    EXPECT_EQ(link->LinkState, 0);
    EXPECT_FALSE(serial->IsOpen());
    EXPECT_EQ(link->SearchState, 0);
}

TEST_F(LinkCoreTest, SearchEndsOnThePortAndRateThatAnswer)
{
    SimController silent(57600);
    SimController answering(57600);
    ASSERT_TRUE(silent.Start());
    ASSERT_TRUE(answering.Start());
    silent.SetSilent(true);
    setenv("TQ527_COM1", silent.Path().c_str(), 1);
    setenv("TQ527_COM3", answering.Path().c_str(), 1); // COM2 does not exist
    int started = -1;
    QObject::connect(link.get(), &TLinkCore::SearchStarted, link.get(), [&](int ports) { started = ports; });
    link->TimerCom.start();
    link->TimeCheckConnection.start();

    link->StartSearch();
    ASSERT_TRUE(WaitUntil([this] { return link->SearchState == 5; }, 10000));
    EXPECT_EQ(started, 3);
    EXPECT_EQ(choice, std::make_pair(2, 3)); // COM3 at 57600
    ASSERT_TRUE(WaitUntil([this] { return progress == 0; }));
    ASSERT_TRUE(WaitUntil([this] { return OnlineAndPolling(); }));
    EXPECT_TRUE(serial->IsOpen());
    // COM1 was tried; all it heard at its own rate were probes.
    EXPECT_FALSE(silent.Requests().empty());
    EXPECT_EQ(CountCode(silent.Requests(), 0x00), silent.Requests().size());

    // Online, a search does not start.
    const int state = link->SearchState;
    link->StartSearch();
    EXPECT_EQ(link->SearchState, state);
    link->Disconnect();
}

TEST_F(LinkCoreTest, SearchWithoutControllerEndsNotFound)
{
    SimController silent(57600);
    ASSERT_TRUE(silent.Start());
    silent.SetSilent(true);
    setenv("TQ527_COM1", silent.Path().c_str(), 1); // the only port that opens; nothing answers
    link->StartSearch();
    size_t probes = 0;
    for (int tick = 0; tick < 1000 && link->SearchState != 0; ++tick) {
        const int framesLeft = link->ProbeFramesLeft;
        const int state = link->SearchState;
        link->TimerComTimer();
        if (state == 3 && link->ProbeFramesLeft == framesLeft - 1) { // a probe left: let it arrive
            ++probes;
            ASSERT_TRUE(silent.WaitForReceived(5 * probes, 3000));
            // The port takes one write at a time: the next probe must not meet this one.
            ASSERT_TRUE(WaitUntil([] { return !SerialPortObject().WriteInProgress(); }));
        }
    }
    // Four probes at each of the five rates; at its own rate the port heard one try.
    EXPECT_EQ(probes, 20u);
    EXPECT_EQ(silent.Received().size(), 100u);
    EXPECT_EQ(silent.Requests(), std::vector<Bytes>(4, Bytes{0x00}));
    EXPECT_EQ(link->SearchState, 0);
    EXPECT_EQ(shown, std::vector<int>{4});
    EXPECT_FALSE(serial->IsOpen());
    EXPECT_EQ(choice.first, 2); // the last port tried
}

TEST_F(LinkCoreTest, DroppedAcknowledgementIsResentAndTheReplyEndsTheWait)
{
    SimController sim(57600);
    ASSERT_TRUE(sim.Start());
    ConnectSerial(sim);
    link->TimerReadData.stop(); // no polls in the way of the request list
    sim.ClearRequests();
    sim.DropRequest(1);

    link->SendCmdByte(0x94, 0x01);
    EXPECT_EQ(link->AckWait, 1);
    EXPECT_EQ(link->AckWaitCode, 0x94);
    EXPECT_EQ(link->SearchState, 7);
    ASSERT_TRUE(WaitUntil([this] { return link->AckWait == 0; }));
    EXPECT_FALSE(link->TimerTimeout.isActive()); // nothing more can leave
    EXPECT_EQ(CountCode(sim.Requests(), 0x94), 2u);
    EXPECT_TRUE(link->TimerReadData.isActive());
    EXPECT_EQ(replies.back()[0], 0x94);
    EXPECT_TRUE(notAnswered.empty());
}

TEST_F(LinkCoreTest, NoReplyAtAllGivesFiveFramesThenThePollingAndTheReport)
{
    SimController sim(57600);
    ASSERT_TRUE(sim.Start());
    ConnectSerial(sim);
    link->TimerReadData.stop();
    sim.SetSilent(true);
    sim.ClearRequests();

    link->SendCmd(0xBF);
    // A frame without wait meanwhile must not become the frame that is resent.
    const Bytes poll = PollRequest(0x0B);
    link->SendData(poll.data(), int(poll.size()));
    ASSERT_TRUE(WaitUntil([this] { return link->AckWait == 2; }));
    EXPECT_FALSE(link->TimerTimeout.isActive());
    EXPECT_EQ(CountCode(sim.Requests(), 0xBF), 5u);
    EXPECT_LE(CountCode(sim.Requests(), 0x0B), 1u);
    EXPECT_EQ(notAnswered, std::vector<uint8_t>{0xBF});
    // Given up: polling starts again, so the watchdog can see a dead link.
    EXPECT_TRUE(link->TimerReadData.isActive());
}

TEST_F(LinkCoreTest, ANewWaitGetsItsOwnFullResendPeriod)
{
    // A command sent while another one still waits must not be resent before its own reply
    // had 100 ms to come: an early resend runs a motion command twice.
    SimController sim(57600);
    ASSERT_TRUE(sim.Start());
    ConnectSerial(sim);
    sim.SetSilent(true);
    link->SendCmd(0xBF);
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 60) {} // the first wait's period runs on without its timer firing
    link->SendCmd(0xC0);
    EXPECT_GE(link->TimerTimeout.remainingTime(), 90);
    EXPECT_EQ(link->ResendsLeft, 4);
    link->Serial_DevAcked();
}

TEST_F(LinkCoreTest, RequestsWhileOfflineDoNotLeave)
{
    SimController sim(57600);
    ASSERT_TRUE(sim.Start());
    setenv("TQ527_COM1", sim.Path().c_str(), 1);
    link->Connect(true, QStringLiteral("COM1"), 57600); // the probe would run on TimerCom, which is off
    ASSERT_TRUE(serial->IsOpen());
    ASSERT_FALSE(link->Online);

    link->SendCmd(0x00);
    EXPECT_FALSE(link->TimerTimeout.isActive());
    EXPECT_FALSE(link->TimerReadData.isActive());
    EXPECT_EQ(link->AckWait, 0);
    // What leaves after it on the same port arrives first.
    const uint8_t marker = 0x77;
    link->Serial_SendSearchFrame(&marker, 1);
    ASSERT_TRUE(sim.WaitForRequests(1, 3000));
    EXPECT_EQ(sim.Requests().at(0), Bytes{0x77});
}

TEST_F(LinkCoreTest, ControllerGoneEndsTheLinkAtTheNextCheck)
{
    SimController sim(57600);
    ASSERT_TRUE(sim.Start());
    ConnectSerial(sim);
    link->TimeCheckConnection.stop();
    sim.SetSilent(true);
    link->SendCmd(0x32); // a wait under way when the cable goes
    sim.CloseSide();
    ASSERT_TRUE(WaitUntil([this] { return !serial->IsOpen(); }));
    link->TimeCheckConnectionTimer();
    EXPECT_EQ(shown.back(), 2);
    EXPECT_FALSE(link->Online);
    EXPECT_FALSE(link->TimerReadData.isActive());
    EXPECT_FALSE(link->TimerTimeout.isActive());
    EXPECT_EQ(link->AckWait, 2);
    EXPECT_EQ(lost, 1);
}

TEST_F(LinkCoreTest, GarbageAndCorruptedFramesChangeNothing)
{
    SimController sim(57600);
    ASSERT_TRUE(sim.Start());
    ConnectSerial(sim);
    link->TimerReadData.stop();
    link->TimeCheckConnection.stop();
    ASSERT_TRUE(WaitUntil([this] { return !link->Waiting(); }));
    size_t bytes = 0;
    serial->OnReceive = [&](const char* d, int n) {
        bytes += size_t(n);
        link->Receive(d, n);
    };
    link->LinkState = 2; // as after the watchdog: only a good frame brings back 3
    link->RxSilenceTicks = 7;
    QCoreApplication::processEvents();
    const size_t seen = replies.size();

    sim.SendGarbage({0x13, 0xEA, 0x05, 0x00, 0xEA});
    ASSERT_TRUE(WaitUntil([&] { return bytes >= 5; }));
    sim.CorruptNextReply(4);
    const Bytes poll = PollRequest(0x0B);
    link->SendData(poll.data(), int(poll.size()));
    ASSERT_TRUE(WaitUntil([&] { return bytes >= 5 + 41; })); // the garbage and the spoilt reply
    EXPECT_EQ(replies.size(), seen);
    EXPECT_EQ(link->LinkState, 2);
    EXPECT_EQ(link->RxSilenceTicks, 7);

    link->SendData(poll.data(), int(poll.size()));
    ASSERT_TRUE(WaitUntil([&] { return replies.size() == seen + 1; }));
    EXPECT_EQ(replies.back(), Reply63({0x0B}));
    EXPECT_EQ(link->LinkState, 3);
    EXPECT_EQ(link->RxSilenceTicks, 0);
    link->Disconnect();
}

TEST_F(LinkCoreTest, WatchdogTakesTheLinkDownAndTheNextReplyBringsItBack)
{
    link->ComType = 1;
    link->Online = true;
    link->LinkState = 3;
    link->LastShownLinkState = 3;
    for (int tick = 0; tick < 30; ++tick)
        link->TimerReadDataTimer();
    EXPECT_EQ(polls, 30);
    EXPECT_EQ(link->LinkState, 3);
    link->TimerReadDataTimer();
    EXPECT_EQ(link->LinkState, 2);
    EXPECT_EQ(link->RxSilenceTicks, 0);
    SwitchOn(link->TimerReadData);
    link->TimeCheckConnectionTimer();
    EXPECT_EQ(shown, std::vector<int>{2});
    EXPECT_TRUE(link->Online);
    EXPECT_TRUE(link->TimerReadData.isActive()); // polling goes on

    link->TimerReadData.stop(); // as a sender would have
    const char reply[] = {char(0xEA), 0x01, 0x00, 0x51, char(0xA4)};
    link->Receive(reply, 5);
    EXPECT_EQ(link->LinkState, 3);
    link->TimeCheckConnectionTimer();
    EXPECT_EQ(shown, (std::vector<int>{2, 3}));
    EXPECT_TRUE(link->TimerReadData.isActive());
}

TEST_F(LinkCoreTest, ReceivedBytesAreBoundedBeforeTheDispatcher)
{
    link->ComType = 1;
    // A frame whose payload is longer than any reply begins no frame: skipped.
    Bytes payload(200);
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = uint8_t(i + 1);
    uint8_t frame[260];
    const int n = BuildSerialFrame(payload.data(), int(payload.size()), frame, int(sizeof frame));
    link->Receive(reinterpret_cast<const char*>(frame), n);
    EXPECT_TRUE(replies.empty());
    EXPECT_EQ(link->RxStream.Pending(), 0u);

    // A short frame: the CRC behind the payload is not part of it.
    uint8_t good[5];
    BuildSerialFrame(reinterpret_cast<const uint8_t*>("\x94"), 1, good, 5);
    link->Receive(reinterpret_cast<const char*>(good), 5);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0], Reply63({0x94}));
    replies.clear();
    // A length byte beyond the block: its bytes wait for the rest, no longer than the gap.
    const char pastBlock[] = {char(0xEA), 0x05, char(0x94), 0x00, 0x00};
    link->Receive(pastBlock, 5);
    EXPECT_TRUE(replies.empty());
    EXPECT_EQ(link->RxStream.Pending(), 5u);
    link->RxStream.Clear();

    // Over USB a report longer than expected is cut as well.
    link->ComType = 0;
    const std::string path = PlugUsb();
    Bytes report(300, 0x5A);
    report[0] = 0x01;
    report[1] = 0x0A;
    hid.Inject(path, report);
    ASSERT_TRUE(WaitUntil([this] { return replies.size() == 1; }));
    Bytes cut(63, 0x5A);
    cut[0] = 0x0A;
    EXPECT_EQ(replies[0], cut);
}

TEST_F(LinkCoreTest, UsbConnectAsksWhoItIsAndDisconnectIsFinal)
{
    const std::string path = PlugUsb();
    ASSERT_EQ(link->LastOpenFlag, 0); // no check step has seen it yet
    link->TimeCheckConnection.start();

    link->Connect(false, QString(), 0);
    // One request from the connect, one from the check step that sees the device open.
    EXPECT_EQ(CountCode(UsbRequests(path), 0x00), 2u);
    EXPECT_EQ(hid.Written(path).at(0).size(), 65u);
    ASSERT_TRUE(WaitUntil([this] { return OnlineAndPolling(); }));

    // Disconnect is final over USB: the device stays open, what it sends is dropped.
    link->Disconnect();
    EXPECT_EQ(shown.back(), 2);
    EXPECT_FALSE(link->TimerReadData.isActive());
    EXPECT_EQ(usb->Open, 1);
    bool marker = false;
    usb->OnReceive = [&](const char* d, int n) {
        marker = marker || (n > 0 && uint8_t(d[0]) == 0x5C);
        link->Receive(d, n);
    };
    const size_t seen = replies.size();
    hid.Inject(path, {0x01, 0x0A});
    hid.Inject(path, {0x01, 0x5C});
    ASSERT_TRUE(WaitUntil([&] { return marker; })); // both reports have come
    EXPECT_EQ(replies.size(), seen);
    link->TimeCheckConnectionTimer();
    EXPECT_FALSE(link->Online);
    EXPECT_EQ(shown.back(), 2);

    // Connecting again asks once: the device stayed open.
    hid.ClearWritten(path);
    link->Connect(false, QString(), 0);
    EXPECT_EQ(CountCode(UsbRequests(path), 0x00), 1u);
    ASSERT_TRUE(WaitUntil([this] { return OnlineAndPolling(); }));
}

TEST_F(LinkCoreTest, UsbControllerPluggedInConnectsByItselfAndUnpluggedIsLost)
{
    link->TimeCheckConnection.start();
    std::string path = PlugUsb();
    ASSERT_TRUE(WaitUntil([this] { return OnlineAndPolling(); }));
    EXPECT_EQ(CountCode(UsbRequests(path), 0x00), 1u);

    hid.Remove(path);
    ASSERT_TRUE(WaitUntil([this] { return !link->Online && shown.back() == 2; }));
    EXPECT_FALSE(link->TimerReadData.isActive());
    EXPECT_EQ(lost, 1);
    path = PlugUsb();
    ASSERT_TRUE(WaitUntil([this] { return OnlineAndPolling(); }));

    // After "Disconnect", out and in again between two check steps: the check never sees it
    // gone, and the new arrival ends the disconnect.
    link->TimeCheckConnection.stop();
    link->Disconnect();
    hid.Remove(path);
    ASSERT_TRUE(WaitUntil([this] { return usb->Open == 0; }));
    path = PlugUsb();
    ASSERT_EQ(link->LastOpenFlag, 1);
    link->TimeCheckConnectionTimer();
    EXPECT_EQ(CountCode(UsbRequests(path), 0x00), 1u);
    link->TimeCheckConnection.start();
    ASSERT_TRUE(WaitUntil([this] { return OnlineAndPolling(); }));
}

TEST_F(LinkCoreTest, UsbWaitWithoutReplyEndsWhenPollingComesBack)
{
    link->TimeCheckConnection.start();
    const SimController::Responder answer = SimController::DefaultResponder({});
    PlugUsb([answer](const Bytes& request) -> std::optional<Bytes> {
        if (request.at(0) == 0x94)
            return std::nullopt; // this one is lost
        return answer(request);
    });
    ASSERT_TRUE(WaitUntil([this] { return OnlineAndPolling() && !link->Waiting(); }));
    link->TimeCheckConnection.stop();

    link->SendCmdByte(0x94, 0x01);
    EXPECT_FALSE(link->TimerReadData.isActive());
    EXPECT_TRUE(link->TimerPollResume.isActive());
    EXPECT_EQ(link->TimerPollResume.interval(), 500);
    link->TimerPollResume.stop();
    link->TimerPollResumeTimer();
    EXPECT_TRUE(link->TimerReadData.isActive());
    EXPECT_EQ(link->AckWait, 2);
    EXPECT_EQ(notAnswered, std::vector<uint8_t>{0x94});

    // An acknowledged command brings polling back by its reply.
    link->SendCmdByte(0x95, 0x01);
    EXPECT_FALSE(link->TimerReadData.isActive());
    link->TimerPollResume.stop(); // only the reply may do it here
    ASSERT_TRUE(WaitUntil([this] { return link->TimerReadData.isActive(); }));
    EXPECT_EQ(link->AckWait, 0);

    // Not online (after "Disconnect"), the resume leaves polling off.
    link->Disconnect();
    link->SendCmdNoAck(0x94);
    link->TimerPollResumeTimer();
    EXPECT_FALSE(link->TimerReadData.isActive());
}

TEST_F(LinkCoreTest, EmergencyStopHasAWaitOfItsOwnAndTheOneItInterruptedGoesOn)
{
    const uint8_t stop[] = {0x96, 0x0F};
    link->ComType = 1;
    EXPECT_FALSE(link->SendEmergency(stop, 2)); // no link

    SimController sim(57600);
    ASSERT_TRUE(sim.Start());
    ConnectSerial(sim);
    sim.SetSilent(true);
    sim.ClearRequests();
    link->SendCmd(0xBF);
    ASSERT_TRUE(sim.WaitForRequests(1, 3000));
    ASSERT_TRUE(link->SendEmergency(stop, 2));
    EXPECT_FALSE(link->TimerReadData.isActive());
    EXPECT_TRUE(link->EmergencyWaiting());
    EXPECT_EQ(link->AckWaitCode, 0xBF); // the command's wait is not displaced
    // Answered at last: the stop's reply ends its wait, then the command's goes on.
    ASSERT_TRUE(WaitUntil([&] { return sim.RequestCount() >= 3; }));
    sim.SetSilent(false);
    ASSERT_TRUE(WaitUntil(
        [this] { return !link->EmergencyWaiting() && link->AckWait == 0 && link->TimerReadData.isActive(); }));
    const auto requests = sim.Requests();
    EXPECT_GE(CountCode(requests, 0xBF), 2u); // resent after the stop
    EXPECT_GE(CountCode(requests, 0x96), 2u);
    EXPECT_EQ(requests.back()[0], 0xBF);
    for (const Bytes& r : requests) {
        if (r[0] == 0x96) {
            EXPECT_EQ(r, (Bytes{0x96, 0x0F}));
        }
    }
    EXPECT_TRUE(notAnswered.empty());
    link->Disconnect();
    EXPECT_FALSE(link->SendEmergency(stop, 2));
}

TEST_F(LinkCoreTest, EmergencyStopOverUsbLeavesAtOnce)
{
    const uint8_t stop[] = {0x96, 0x0F};
    EXPECT_FALSE(link->SendEmergency(stop, 2)); // no device
    link->TimeCheckConnection.start();
    const std::string path = PlugUsb();
    ASSERT_TRUE(WaitUntil([this] { return OnlineAndPolling() && !link->Waiting(); }));
    link->TimerReadData.stop();
    hid.ClearWritten(path);
    link->SendCmdByte(0x94, 0x01);
    ASSERT_TRUE(link->SendEmergency(stop, 2));
    const auto requests = UsbRequests(path);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(Bytes(requests[1].begin(), requests[1].begin() + 2), (Bytes{0x96, 0x0F}));
    EXPECT_EQ(link->AckWaitCode, 0x94);
    EXPECT_TRUE(link->EmergencyWaiting());
    ASSERT_TRUE(WaitUntil(
        [this] { return link->AckWait == 0 && !link->EmergencyWaiting() && link->TimerReadData.isActive(); }));
    link->Disconnect();
    EXPECT_FALSE(link->SendEmergency(stop, 2));
}

// The link without windows: over a COM port through the real termios driver against the
// simulated controller, and over USB with the in-memory HID backend. A dispatcher of the
// acknowledgement rule alone stands in for the main window's.
#include "platform/hid.h"
#include "platform/hidfake.h"
#include "platform/serial.h"
#include "tests/support/fake_link.h"
#include "controller/core/replyack.h"
#include "controller/device/dispatchrules.h"
#include "controller/link/ccomhid.h"
#include "controller/link/ccomserial.h"
#include "controller/link/linkcore.h"
#include "controller/link/serialframe.h"
#include "tests/fixtures/sim_controller.h"
#include "tests/support/once_judge.h"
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
            if (!sendPolls)
                return;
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

    bool OnlineAndPolling() const
    {
        return link->Status().online && link->Status().state == 3 && link->Status().polling;
    }

    // Connects to COM1, where the simulated controller listens, and waits until polling runs.
    void ConnectSerial(SimController& sim)
    {
        setenv("TQ527_COM1", sim.Path().c_str(), 1);
        link->Start();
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
    bool sendPolls = true; // off: the poll ticks send nothing, no polls in a test's way
    std::pair<int, int> choice{-1, -1};
    int progress = -1;
};
} // namespace

TEST_F(LinkCoreTest, ChosenPortIsProbedThenOnlineUntilDisconnect)
{
    SimController sim(57600);
    ASSERT_TRUE(sim.Start());
    setenv("TQ527_COM1", sim.Path().c_str(), 1);
    link->Start();

    link->Connect(true, QStringLiteral("COM1"), 57600);
    EXPECT_EQ(shown, std::vector<int>{1}); // port open
    EXPECT_EQ(link->Status().search, TLinkCore::kSearchProbeChosen);
    EXPECT_TRUE(link->Status().serial);

    ASSERT_TRUE(WaitUntil([this] { return OnlineAndPolling(); }));
    EXPECT_EQ(shown.back(), 3);
    EXPECT_EQ(sim.Requests().at(0), Bytes{0x00});
    EXPECT_EQ(replies.at(0)[0], 0x00);
    // Polling runs and the controller answers it: its replies keep the watchdog quiet.
    ASSERT_TRUE(WaitUntil([&] { return CountCode(sim.Requests(), 0x0A) >= 3; }));
    EXPECT_TRUE(link->Status().online);
    EXPECT_TRUE(lost == 0 && notAnswered.empty());

    link->Disconnect();
    EXPECT_EQ(shown.back(), 2);
    EXPECT_FALSE(serial->IsOpen());
    EXPECT_FALSE(link->Status().polling);
    EXPECT_EQ(lost, 1); // a read or write under way is reported by the dispatcher
}

TEST_F(LinkCoreTest, APortThatDoesNotOpenStaysClosed)
{
    link->Connect(true, QStringLiteral("COM5"), 57600); // no such port here
    EXPECT_EQ(link->Status().state, 0);
    EXPECT_FALSE(serial->IsOpen());
    EXPECT_EQ(link->Status().search, 0);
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
    link->Start();

    link->StartSearch();
    ASSERT_TRUE(WaitUntil([this] { return link->Status().search == 5; }, 10000));
    EXPECT_EQ(started, 3);
    EXPECT_EQ(choice, std::make_pair(2, 3)); // COM3 at 57600
    ASSERT_TRUE(WaitUntil([this] { return progress == 0; }));
    ASSERT_TRUE(WaitUntil([this] { return OnlineAndPolling(); }));
    EXPECT_TRUE(serial->IsOpen());
    // COM1 was tried; all it heard at its own rate were probes.
    EXPECT_FALSE(silent.Requests().empty());
    EXPECT_EQ(CountCode(silent.Requests(), 0x00), silent.Requests().size());

    // Online, a search does not start.
    const int state = link->Status().search;
    link->StartSearch();
    EXPECT_EQ(link->Status().search, state);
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
    for (int tick = 0; tick < 1000 && link->Status().search != 0; ++tick) {
        const int state = link->Status().search;
        link->TimerComTimer();
        if (state == 3 && link->Status().search == 3) { // a probe left: let it arrive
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
    EXPECT_EQ(link->Status().search, 0);
    EXPECT_EQ(shown, std::vector<int>{4});
    EXPECT_FALSE(serial->IsOpen());
    EXPECT_EQ(choice.first, 2); // the last port tried
}

TEST_F(LinkCoreTest, DroppedAcknowledgementIsResentAndTheReplyEndsTheWait)
{
    SimController sim(57600);
    ASSERT_TRUE(sim.Start());
    ConnectSerial(sim);
    sendPolls = false; // no polls in the way of the request list
    sim.ClearRequests();
    sim.DropRequest(1);
    // A busy machine can hold the controller's answer past a period: a further copy is then
    // right, and the timeline says whether it was.
    ExecutionJudge judge(sim, *link);

    link->SendCmdByte(0x94, 0x01);
    EXPECT_EQ(link->Status().wait, 1);
    EXPECT_EQ(link->Status().waitCode, 0x94);
    EXPECT_EQ(link->Status().search, 7);
    ASSERT_TRUE(WaitUntil([this] { return link->Status().wait == 0; }));
    EXPECT_FALSE(link->Status().waiting); // nothing more can leave
    EXPECT_GE(CountCode(sim.Requests(), 0x94), 2u); // the lost copy was sent again
    const ExecutionJudge::Verdict verdict = judge.Judge(false);
    EXPECT_TRUE(verdict.ok) << verdict.report;
    EXPECT_TRUE(link->Status().polling);
    EXPECT_EQ(replies.back()[0], 0x94);
    EXPECT_TRUE(notAnswered.empty());
}

TEST_F(LinkCoreTest, NoReplyAtAllGivesFiveFramesThenThePollingAndTheReport)
{
    SimController sim(57600);
    ASSERT_TRUE(sim.Start());
    ConnectSerial(sim);
    sendPolls = false;
    sim.SetSilent(true);
    sim.ClearRequests();

    link->SendCmd(0xBF);
    // A frame without wait meanwhile must not become the frame that is resent.
    const Bytes poll = PollRequest(0x0B);
    link->SendData(poll.data(), int(poll.size()));
    ASSERT_TRUE(WaitUntil([this] { return link->Status().wait == 2; }));
    EXPECT_FALSE(link->Status().waiting);
    EXPECT_EQ(CountCode(sim.Requests(), 0xBF), 5u);
    EXPECT_LE(CountCode(sim.Requests(), 0x0B), 1u);
    EXPECT_EQ(notAnswered, std::vector<uint8_t>{0xBF});
    // Given up: polling starts again, so the watchdog can see a dead link.
    EXPECT_TRUE(link->Status().polling);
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
    sim.ClearRequests();
    link->SendCmd(0xC0);
    t.restart();
    // Its first resend a full period later, and all four of them before it gives up.
    ASSERT_TRUE(WaitUntil([&] { return CountCode(sim.Requests(), 0xC0) >= 2; }));
    EXPECT_GE(t.elapsed(), 90);
    EXPECT_EQ(sim.Requests().at(1), Bytes{0xC0});
    ASSERT_TRUE(WaitUntil([&] { return !notAnswered.empty(); }));
    EXPECT_EQ(notAnswered.front(), 0xC0);
    EXPECT_EQ(CountCode(sim.Requests(), 0xC0), 5u);
    link->Serial_DevAcked();
}

TEST_F(LinkCoreTest, RequestsWhileOfflineDoNotLeave)
{
    SimController sim(57600);
    ASSERT_TRUE(sim.Start());
    setenv("TQ527_COM1", sim.Path().c_str(), 1);
    link->Connect(true, QStringLiteral("COM1"), 57600); // the probe would run on TimerCom, which is off
    ASSERT_TRUE(serial->IsOpen());
    ASSERT_FALSE(link->Status().online);

    link->SendCmd(0x00);
    EXPECT_FALSE(link->Status().waiting);
    EXPECT_FALSE(link->Status().polling);
    EXPECT_EQ(link->Status().wait, 0);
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
    sim.SetSilent(true);
    link->SendCmd(0x32); // a wait under way when the cable goes
    sim.CloseSide();
    ASSERT_TRUE(WaitUntil([this] { return !serial->IsOpen(); }));
    ASSERT_TRUE(WaitUntil([this] { return shown.back() == 2; })); // the check step's own tick
    EXPECT_FALSE(link->Status().online);
    EXPECT_FALSE(link->Status().polling);
    EXPECT_FALSE(link->Status().waiting);
    EXPECT_EQ(link->Status().wait, 2);
    EXPECT_EQ(lost, 1);
}

TEST_F(LinkCoreTest, GarbageAndCorruptedFramesChangeNothing)
{
    SimController sim(57600);
    ASSERT_TRUE(sim.Start());
    ConnectSerial(sim);
    sendPolls = false;
    ASSERT_TRUE(WaitUntil([this] { return !link->Waiting(); }));
    size_t bytes = 0;
    serial->OnReceive = [&](const char* d, int n) {
        bytes += size_t(n);
        link->Receive(d, n);
    };
    // The watchdog takes the link down: only a good frame brings back 3.
    while (link->Status().state == 3)
        link->TimerReadDataTimer();
    QCoreApplication::processEvents();
    const size_t seen = replies.size();

    sim.SendGarbage({0x13, 0xEA, 0x05, 0x00, 0xEA});
    ASSERT_TRUE(WaitUntil([&] { return bytes >= 5; }));
    sim.CorruptNextReply(4);
    const Bytes poll = PollRequest(0x0B);
    link->SendData(poll.data(), int(poll.size()));
    ASSERT_TRUE(WaitUntil([&] { return bytes >= 5 + 41; })); // the garbage and the spoilt reply
    EXPECT_EQ(replies.size(), seen);
    EXPECT_EQ(link->Status().state, 2);

    link->SendData(poll.data(), int(poll.size()));
    ASSERT_TRUE(WaitUntil([&] { return replies.size() == seen + 1; }));
    EXPECT_EQ(replies.back(), Reply63({0x0B}));
    EXPECT_EQ(link->Status().state, 3);
    link->Disconnect();
}

TEST_F(LinkCoreTest, WatchdogTakesTheLinkDownAndTheNextReplyBringsItBack)
{
    // Online over the fake port; its virtual time stands still, so no reply comes.
    MemoryLink mem;
    mem.Attach(*link);
    shown.clear();
    polls = 0;
    for (int tick = 0; tick < 15; ++tick)
        link->TimerReadDataTimer();
    // Bytes that make no frame are not a reply: the silence goes on counting.
    const size_t seen = replies.size();
    const char garbage[] = {0x13, 0x05, 0x00, 0x77, 0x51};
    link->Receive(garbage, int(sizeof garbage));
    EXPECT_EQ(replies.size(), seen);
    for (int tick = 15; tick < 30; ++tick)
        link->TimerReadDataTimer();
    EXPECT_EQ(polls, 30);
    EXPECT_EQ(link->Status().state, 3);
    link->TimerReadDataTimer();
    EXPECT_EQ(link->Status().state, 2);
    link->TimeCheckConnectionTimer();
    EXPECT_EQ(shown, std::vector<int>{2});
    EXPECT_TRUE(link->Status().online);
    EXPECT_TRUE(link->Status().polling); // polling goes on
    // Counting starts again: thirty more silent ticks before it would go down again.
    for (int tick = 0; tick < 30; ++tick)
        link->TimerReadDataTimer();
    link->TimeCheckConnectionTimer();
    EXPECT_EQ(shown, std::vector<int>{2});

    link->SendCmdNoAck(0x0B); // a sender stops polling
    ASSERT_FALSE(link->Status().polling);
    const char reply[] = {char(0xEA), 0x01, 0x00, 0x51, char(0xA4)};
    link->Receive(reply, 5);
    EXPECT_EQ(link->Status().state, 3);
    link->TimeCheckConnectionTimer();
    EXPECT_EQ(shown, (std::vector<int>{2, 3}));
    EXPECT_TRUE(link->Status().polling);
    mem.Detach();
}

TEST_F(LinkCoreTest, ReceivedBytesAreBoundedBeforeTheDispatcher)
{
    link->Configure({QStringLiteral("COM1")}, {57600}, true);
    // A frame whose payload is longer than any reply begins no frame: skipped.
    Bytes payload(200);
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = uint8_t(i + 1);
    uint8_t frame[260];
    const int n = BuildSerialFrame(payload.data(), int(payload.size()), frame, int(sizeof frame));
    link->Receive(reinterpret_cast<const char*>(frame), n);
    EXPECT_TRUE(replies.empty());

    // A short frame: the CRC behind the payload is not part of it; nothing of the skipped
    // frame is left in front of it.
    uint8_t good[5];
    BuildSerialFrame(reinterpret_cast<const uint8_t*>("\x94"), 1, good, 5);
    link->Receive(reinterpret_cast<const char*>(good), 5);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0], Reply63({0x94}));
    replies.clear();
    // A length byte beyond the block: its bytes wait for the rest, no longer than the gap.
    const uint8_t five[] = {0x94, 0x00, 0x00, 0x00, 0x00};
    uint8_t split[16];
    const int splitLength = BuildSerialFrame(five, 5, split, int(sizeof split));
    link->Receive(reinterpret_cast<const char*>(split), 5);
    EXPECT_TRUE(replies.empty());
    link->Receive(reinterpret_cast<const char*>(split) + 5, splitLength - 5);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0], Reply63({0x94}));
    replies.clear();

    // Over USB a report longer than expected is cut as well.
    link->Configure({QStringLiteral("COM1")}, {57600}, false);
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
    ASSERT_TRUE(shown.empty()); // no check step has seen it yet
    link->Start();

    link->Connect(false, QString(), 0);
    // One request from the connect, one from the check step that sees the device open.
    EXPECT_EQ(CountCode(UsbRequests(path), 0x00), 2u);
    EXPECT_EQ(hid.Written(path).at(0).size(), 65u);
    ASSERT_TRUE(WaitUntil([this] { return OnlineAndPolling(); }));

    // Disconnect is final over USB: the device stays open, what it sends is dropped.
    link->Disconnect();
    EXPECT_EQ(shown.back(), 2);
    EXPECT_FALSE(link->Status().polling);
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
    EXPECT_FALSE(link->Status().online);
    EXPECT_EQ(shown.back(), 2);

    // Connecting again asks once: the device stayed open.
    hid.ClearWritten(path);
    link->Connect(false, QString(), 0);
    EXPECT_EQ(CountCode(UsbRequests(path), 0x00), 1u);
    ASSERT_TRUE(WaitUntil([this] { return OnlineAndPolling(); }));
}

TEST_F(LinkCoreTest, UsbControllerPluggedInConnectsByItselfAndUnpluggedIsLost)
{
    link->Start();
    std::string path = PlugUsb();
    ASSERT_TRUE(WaitUntil([this] { return OnlineAndPolling(); }));
    EXPECT_EQ(CountCode(UsbRequests(path), 0x00), 1u);

    hid.Remove(path);
    ASSERT_TRUE(WaitUntil([this] { return !link->Status().online && shown.back() == 2; }));
    EXPECT_FALSE(link->Status().polling);
    EXPECT_EQ(lost, 1);
    path = PlugUsb();
    ASSERT_TRUE(WaitUntil([this] { return OnlineAndPolling(); }));

    // After "Disconnect", out and in again between two check steps: the check never sees it
    // gone, and the new arrival ends the disconnect.
    link->Halt(); // no check step until the device is back
    link->Disconnect();
    hid.Remove(path);
    ASSERT_TRUE(WaitUntil([this] { return usb->Open == 0; }));
    path = PlugUsb();
    link->TimeCheckConnectionTimer();
    EXPECT_EQ(CountCode(UsbRequests(path), 0x00), 1u);
    link->Start();
    ASSERT_TRUE(WaitUntil([this] { return OnlineAndPolling(); }));
}

TEST_F(LinkCoreTest, UsbWaitWithoutReplyEndsWhenPollingComesBack)
{
    link->Start();
    const SimController::Responder answer = SimController::DefaultResponder({});
    PlugUsb([answer](const Bytes& request) -> std::optional<Bytes> {
        if (request.at(0) == 0x94)
            return std::nullopt; // this one is lost
        return answer(request);
    });
    ASSERT_TRUE(WaitUntil([this] { return OnlineAndPolling() && !link->Waiting(); }));

    QElapsedTimer t;
    t.start();
    link->SendCmdByte(0x94, 0x01);
    EXPECT_FALSE(link->Status().polling);
    ASSERT_TRUE(WaitUntil([this] { return link->Status().polling; }));
    EXPECT_GE(t.elapsed(), 450); // about 500 ms later (a coarse timer may fire 5 % early)

    EXPECT_EQ(link->Status().wait, 2);
    EXPECT_EQ(notAnswered, std::vector<uint8_t>{0x94});

    // An acknowledged command brings polling back by its reply.
    link->SendCmdByte(0x95, 0x01);
    EXPECT_FALSE(link->Status().polling);
    // The reply, not the resume: that would have given the wait up.
    ASSERT_TRUE(WaitUntil([this] { return link->Status().polling; }));
    EXPECT_EQ(link->Status().wait, 0);
    EXPECT_EQ(notAnswered, std::vector<uint8_t>{0x94});

    // Not online (after "Disconnect"), the resume leaves polling off.
    link->Disconnect();
    link->SendCmdNoAck(0x94);
    link->TimerPollResumeTimer();
    EXPECT_FALSE(link->Status().polling);
}

TEST_F(LinkCoreTest, EmergencyStopHasAWaitOfItsOwnAndTheOneItInterruptedGoesOn)
{
    const uint8_t stop[] = {0x96, 0x0F};
    link->Configure({QStringLiteral("COM1")}, {57600}, true);
    EXPECT_FALSE(link->SendEmergency(stop, 2)); // no link

    SimController sim(57600);
    ASSERT_TRUE(sim.Start());
    ConnectSerial(sim);
    sim.SetSilent(true);
    sim.ClearRequests();
    link->SendCmd(0xBF);
    ASSERT_TRUE(sim.WaitForRequests(1, 3000));
    ASSERT_TRUE(link->SendEmergency(stop, 2));
    EXPECT_FALSE(link->Status().polling);
    EXPECT_TRUE(link->EmergencyWaiting());
    EXPECT_EQ(link->Status().waitCode, 0xBF); // the command's wait is not displaced
    // Answered at last: the stop's reply ends its wait, then the command's goes on.
    ASSERT_TRUE(WaitUntil([&] { return sim.RequestCount() >= 3; }));
    sim.SetSilent(false);
    ASSERT_TRUE(
        WaitUntil([this] { return !link->EmergencyWaiting() && link->Status().wait == 0 && link->Status().polling; }));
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
    link->Start();
    const std::string path = PlugUsb();
    ASSERT_TRUE(WaitUntil([this] { return OnlineAndPolling() && !link->Waiting(); }));
    sendPolls = false;
    hid.ClearWritten(path);
    link->SendCmdByte(0x94, 0x01);
    ASSERT_TRUE(link->SendEmergency(stop, 2));
    const auto requests = UsbRequests(path);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(Bytes(requests[1].begin(), requests[1].begin() + 2), (Bytes{0x96, 0x0F}));
    EXPECT_EQ(link->Status().waitCode, 0x94);
    EXPECT_TRUE(link->EmergencyWaiting());
    ASSERT_TRUE(
        WaitUntil([this] { return link->Status().wait == 0 && !link->EmergencyWaiting() && link->Status().polling; }));
    link->Disconnect();
    EXPECT_FALSE(link->SendEmergency(stop, 2));
}

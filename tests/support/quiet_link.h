#pragma once
// The link online without a controller behind it: for tests of what the studio does with
// replies they hand over themselves.
#include "controller/link/linkcore.h"
#include "controller/link/serialframe.h"

#include <QSignalBlocker>
#include <cstdint>
#include <functional>

// A COM port that takes every frame and never answers.
class QuietPort : public ILinkPort {
public:
    bool Open(const QString&, int) override { return open_ = true; }
    void Close() override { open_ = false; }
    bool IsOpen() const override { return open_; }
    void SetRxSize(int) override {}
    uint64_t Send(const uint8_t*, int) override { return open_ ? ++tickets_ : 0; }
    uint64_t SendPriority(const uint8_t*, int) override { return open_ ? ++tickets_ : 0; }
    void DropQueued(const std::function<bool(const uint8_t*, int)>&) override {}
    FrameWrite Written(uint64_t) const override { return {}; }
    Input Incoming() const override { return {}; }
    void DeliverPending() override {}
    int64_t BlockTimeMs() const override { return 0; }

private:
    bool open_ = false;
    uint64_t tickets_ = 0;
};

// A frame comes: the link counts as connected again, and the dispatcher is not told.
inline void HearQuietly(TLinkCore& link)
{
    const QSignalBlocker quiet(&link);
    uint8_t frame[8];
    const uint8_t reply = 0x0A;
    const int n = BuildSerialFrame(&reply, 1, frame, int(sizeof frame));
    link.Receive(reinterpret_cast<const char*>(frame), n);
}

// The watchdog's silent poll ticks take a connected link down; it stays online, and only a
// frame brings it back.
inline void SilenceQuietly(TLinkCore& link)
{
    const QSignalBlocker quiet(&link);
    while (link.Status().state == TLinkCore::kLinkConnected)
        link.TimerReadDataTimer();
}

// The link online over a port that never answers, reached as a connect reaches it (COM1
// chosen and opened, a frame comes, the check step sees it), without telling the views or
// the dispatcher. Polling is left off, as for a test that sends the requests itself.
inline void ConnectQuietly(TLinkCore& link)
{
    static QuietPort port;
    const QSignalBlocker quiet(&link);
    link.SetPort(&port);
    link.Configure({QStringLiteral("COM1")}, {57600}, true);
    link.Connect(true, QStringLiteral("COM1"), 57600);
    HearQuietly(link);
    link.TimeCheckConnectionTimer();
    link.Halt();
    link.Start();
}

// The link goes, as by "Disconnect", without telling the views or the dispatcher.
inline void DisconnectQuietly(TLinkCore& link)
{
    const QSignalBlocker quiet(&link);
    link.Disconnect();
    link.SetPort(nullptr);
}

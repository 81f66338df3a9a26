#pragma once
// For tests with the studio's windows: connecting the studio to the simulated controller over
// a COM port as a user does, and watching what the link sends.
#include "studio/windows/tformcom.h"
#include "studio/windows/tfmain.h"
#include "tests/support/controls.h"
#include "tests/support/studio_env.h"
#include "tests/support/testutil.h"

#include <QAction>
#include <QByteArray>
#include <QComboBox>
#include <QRadioButton>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

// COM1 is the simulated controller's pseudo-terminal; the connection dialog gets the COM port
// at 57600 baud and the main window's "Connect" runs. True once the link is online.
inline bool ConnectOverCom(const std::string& simPath)
{
    setenv("TQ527_COM1", simPath.c_str(), 1);
    FormCom->comSerial->setChecked(true);
    FormCom->ChangeComType();
    FormCom->ComboBox_ComName->setCurrentIndex(0);
    FormCom->ComboBox_Baudrate->setCurrentText(QStringLiteral("57600"));
    UserTrigger(Control<QAction>(FMain, "CommConnect"));
    return WaitUntil([] { return EnvCore()->Link().Status().online && EnvCore()->Link().Status().state == 3; }, 5000);
}

// The payloads the link sends while `action` runs.
inline std::vector<QByteArray> SentWhile(const std::function<void()>& action)
{
    std::vector<QByteArray> sent;
    const ScopedSwap<std::function<void(const QByteArray&, bool)>> hook(
        EnvCore()->Link().SendObserver, [&](const QByteArray& p, bool) { sent.push_back(p); });
    action();
    return sent;
}

// The polls the link hands to the port and the poll replies it reads while this lives, beside
// the observers already set. Made while no poll is on its way (before connecting), it tells
// when the link has read the reply to a poll handed after a given moment: the port sends its
// frames in order and the controller answers in order, so by then every frame sent or resent
// before that moment has reached the controller and every reply to them has been handled.
// That is the later event a test waits for to see that something did not happen. (A controller
// that sends poll replies of its own accord would make it come early.)
class PollTrail {
public:
    PollTrail()
        : oldSend_(EnvCore()->Link().SendObserver)
        , oldReceive_(EnvCore()->Link().ReceiveObserver)
    {
        EnvCore()->Link().SendObserver = [this](const QByteArray& p, bool wait) {
            handed_ += IsPoll(p);
            if (oldSend_)
                oldSend_(p, wait);
        };
        EnvCore()->Link().ReceiveObserver = [this](const QByteArray& p) {
            replies_ += IsPoll(p);
            if (oldReceive_)
                oldReceive_(p);
        };
    }
    ~PollTrail()
    {
        EnvCore()->Link().SendObserver = oldSend_;
        EnvCore()->Link().ReceiveObserver = oldReceive_;
    }
    PollTrail(const PollTrail&) = delete;
    PollTrail& operator=(const PollTrail&) = delete;

    static bool IsPoll(const QByteArray& p)
    {
        const int code = p.isEmpty() ? -1 : uint8_t(p[0]);
        return code == 0x0A || code == 0x0B || code == 0x0E || code == 0x0F;
    }
    // Waits until the link has read the replies to `polls` polls handed from now on (polling
    // must run).
    bool WaitForLaterPollReplies(size_t polls = 1, int timeoutMs = 5000) const
    {
        const size_t handed = handed_;
        return WaitUntil([&] { return replies_ >= handed + polls; }, timeoutMs);
    }

private:
    std::function<void(const QByteArray&, bool)> oldSend_;
    std::function<void(const QByteArray&)> oldReceive_;
    size_t handed_ = 0;
    size_t replies_ = 0;
};

#pragma once
// The studio's windows, created once for a test program, and a fixture that watches what
// leaves through the connection object and what the dispatcher does.
#include "editor/windows/tfkdxprog.h"
#include "editor/online/tformupload.h"
#include "platform/application.h"
#include "platform/msgbox.h"
#include "controller/device/dispatchrules.h"
#include "controller/device/programcheck.h"
#include "controller/core/studiocore.h"
#include "studio/windows/startup.h"
#include "studio/windows/tfmain.h"
#include "tests/controller/device/bytes.h"
#include "tests/support/studio_env.h"
#include "tests/support/controls.h"

#include <QApplication>
#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

struct Sent {
    QByteArray payload;
    bool wait;
};

class StudioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Renew();
        previousHook_ = SetMessageBoxHook([this](const MessageBoxRequest& r) {
            boxes.push_back(r);
            log.push_back(QStringLiteral("box"));
            return IDOK;
        });
    }

    // A fresh studio core, nothing recorded yet, and the windows as a user leaves them: the
    // manual page shown, the editor closed, the status line without a result.
    void Renew()
    {
        sent.clear();
        log.clear();
        boxes.clear();
        core = StudioWindowsEnv::RenewCore();
        core->Link().SendObserver = [this](const QByteArray& p, bool wait) {
            sent.push_back({p, wait});
            log.push_back(QStringLiteral("send %1").arg(uint8_t(p[0]), 2, 16, QLatin1Char('0')));
        };
        core->SetDispatchObserver([this](DispatchStep s) {
            log.push_back(s == DispatchStep::UploadHandOff ? QStringLiteral("upload") : QStringLiteral("ack"));
        });
        // The editor's text is no program unless a test says otherwise.
        core->SetSilentCompiler(nullptr);
        Control<QTabWidget>(FMain, "PageControl1")->setCurrentWidget(Control<QWidget>(FMain, "Page_Control"));
        FKdxProg->hide();
        // The status line as its timer leaves it: "...", and no red report held from a test before.
        FMain->TimerStatusOffTimer();
    }

    void TearDown() override
    {
        SetMessageBoxHook(previousHook_);
        // The observers write into this test's members: the core outlives the test, and its
        // poll goes on sending in the next test, which may not renew the core.
        if (core) {
            core->Link().SendObserver = nullptr;
            core->Link().ReceiveObserver = nullptr;
            core->SetDispatchObserver(nullptr);
        }
        // An upload record that a reply asked for is resent on the upload window's timer; it
        // must not reach the next test's requests.
        FormUpload->TimerTimeout.stop();
        FormUpload->TimerStartPosUpload.stop();
        FormUpload->TimerAutoClose.stop();
        FKdxProg->hide();
    }

    void Reply(const std::vector<uint8_t>& bytes)
    {
        const auto p = Payload(bytes);
        core->HandleReply(p.data());
        // What the reply's handling left to the event loop: its boxes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }
    void Reply(const char* hex) { Reply(Hex(hex)); }
    bool Polling() const { return core->Link().Status().polling; }
    bool AckEnded() const { return log.contains(QStringLiteral("ack")); }
    QString Status() const { return Control<QLabel>(FMain, "Label_Status")->text(); }

    StudioCore* core = nullptr;
    std::vector<Sent> sent;
    QStringList log;
    std::vector<MessageBoxRequest> boxes;

private:
    MessageBoxHook previousHook_;
};

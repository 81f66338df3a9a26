/*
 * Puts the studio's shared windows into a known idle state before each test and records what the
 * code under test does. SetUp installs hooks for sends, dispatcher steps and message boxes; all
 * three append to one log, so a test can check the order across them, while sent and boxes keep
 * the details. Reply hands bytes to the main window as a controller's answer. The windows outlive
 * each fixture object and the hooks capture it, so TearDown has to take the hooks out again.
 */
#pragma once
// The studio's windows, created once for a test program, and a fixture that watches what
// leaves through the connection object and what the dispatcher does.
#include "editor/windows/tfkdxprog.h"
#include "editor/online/tformupload.h"
#include "platform/application.h"
#include "platform/msgbox.h"
#include "studio/device/dispatchrules.h"
#include "studio/device/programcheck.h"
#include "studio/windows/replydispatch.h"
#include "studio/windows/tformcom.h"
#include "studio/windows/startup.h"
#include "studio/windows/tfmain.h"
#include "tests/device/bytes.h"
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
        FormCom->SendObserver = [this](const QByteArray& p, bool wait) {
            sent.push_back({p, wait});
            // The first payload byte as two lower-case hex digits, so code 0x0E is logged as "send
            // 0e". The payload must hold at least one byte.
            log.push_back(QStringLiteral("send %1").arg(uint8_t(p[0]), 2, 16, QLatin1Char('0')));
        };
        DispatchObserver = [this](DispatchStep s) {
            log.push_back(s == DispatchStep::UploadHandOff ? QStringLiteral("upload") : QStringLiteral("ack"));
        };
        // The hook answers each box with IDOK, so a test does not wait for a user. The hook it
        // replaces is kept and put back in TearDown.
        previousHook_ = SetMessageBoxHook([this](const MessageBoxRequest& r) {
            boxes.push_back(r);
            log.push_back(QStringLiteral("box"));
            return IDOK;
        });
        ResetState();
    }

    // Link, dispatcher and window state as after start-up, with nothing recorded yet.
    void ResetState()
    {
        sent.clear();
        log.clear();
        boxes.clear();
        // Stopped because a timer left running by one test would fire during the next and add
        // requests to its record.
        FormCom->TimerReadData.stop();
        FormCom->AckWaitCode = 0;
        FormCom->AckWait = 0;
        FormCom->Link.AckAnswered = false;
        FormCom->Link.HeldWaits.clear();
        FormCom->Link.EmergencyAck = 0;
        FormCom->TimerEmergency.stop();
        FormCom->TimerPollResume.stop();
        SettingsChainState.Start(SettingsChain::None);
        FormCom->ComType = 0;
        FormCom->Online = false;
        Control<QTimer>(FMain, "TimerStatusOff")->stop();
        Control<QLabel>(FMain, "Label_Status")->setText(QStringLiteral("..."));
        FMain->SettingsReadPending = false;
        FMain->PollState = 0;
        Control<QTabWidget>(FMain, "PageControl1")->setCurrentWidget(Control<QWidget>(FMain, "Page_Control"));
        FKdxProg->hide();
        SetSilentCompiler(nullptr);
        StopUploadTimers();
    }

    // An upload record that a reply asked for is resent on the upload window's timer; it
    // must not reach the next test's requests.
    static void StopUploadTimers()
    {
        FormUpload->TimerTimeout.stop();
        FormUpload->TimerStartPosUpload.stop();
        FormUpload->TimerAutoClose.stop();
    }

    void TearDown() override
    {
        FormCom->SendObserver = nullptr;
        DispatchObserver = nullptr;
        SetMessageBoxHook(previousHook_);
        FormCom->TimerReadData.stop();
        FormCom->TimerPollResume.stop();
        FormCom->AckWait = 0;
        Control<QTimer>(FMain, "TimerStatusOff")->stop();
        FKdxProg->hide();
        SetSilentCompiler(nullptr);
        StopUploadTimers();
    }

    void Reply(const std::vector<uint8_t>& bytes)
    {
        // Kept in a local so that the pointer given to HandleReply stays valid for the whole call.
        const auto p = Payload(bytes);
        FMain->HandleReply(p.data());
    }
    void Reply(const char* hex) { Reply(Hex(hex)); }
    bool Polling() const { return FormCom->TimerReadData.isActive(); }
    // The observer logs "ack" for every step other than the upload hand-off, so this is true once
    // such a step has happened since the last reset.
    bool AckEnded() const { return log.contains(QStringLiteral("ack")); }
    QString Status() const { return Control<QLabel>(FMain, "Label_Status")->text(); }

    std::vector<Sent> sent;
    QStringList log;
    std::vector<MessageBoxRequest> boxes;

private:
    MessageBoxHook previousHook_;
};

// The upload window against the simulated controller through the real COM-port transport:
// a compiled program and its positions land in the controller's banks byte for byte, and
// every failure path ends with the controls back and the receive block at 67 bytes.
#include "editor/online/tformupload.h"
#include "language/compiler.h"
#include "language/positionrows.h"
#include "platform/serial.h"
#include "controller/link/ccomserial.h"
#include "studio/windows/tformcom.h"
#include "studio/windows/tfmain.h"
#include "tests/fixtures/sim_controller.h"
#include "tests/fixtures/sim_device.h"
#include "tests/support/studio_env.h"
#include "tests/support/controls.h"
#include "tests/support/testutil.h"
#include "tests/support/studio_link.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <memory>
#include <mutex>

namespace {
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new StudioWindowsEnv);

// The controller model behind the port, guarded: the port's thread answers while the test
// reads the banks.
struct Controller {
    SimController sim{57600, SimController::Identity{}};
    SimDevice device;
    std::mutex mutex;
    // Called under the lock with each request before the model sees it; false: no reply.
    std::function<bool(const SimController::Payload&)> filter;

    Controller()
    {
        sim.SetResponder([this](const SimController::Payload& r) -> std::optional<SimController::Payload> {
            std::lock_guard<std::mutex> lock(mutex);
            if (filter && !filter(r))
                return std::nullopt;
            return device.Respond(r);
        });
    }
    template <class F>
    auto With(F f)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return f(device);
    }
};

bool Connect(Controller& c)
{
    return c.sim.Start() && ConnectOverCom(c.sim.Path());
}

void Disconnect()
{
    UserTrigger(Control<QAction>(FMain, "CommDisconnect"));
    unsetenv("TQ527_COM1");
}

// A program of n records (its last END) and m positions, compiled by the test's compiler,
// whose images the core takes as it does the editor's.
CPositionRows g_positions;

CKdlCompiler& TestCompiler()
{
    static const auto compiler = std::make_unique<CKdlCompiler>();
    return *compiler;
}

void CompileTestProgram(int n, int m)
{
    std::vector<std::string> lines;
    for (int i = 0; i + 1 < n; ++i)
        lines.push_back("SET X = " + std::to_string(i));
    lines.push_back("END");
    std::vector<CPositionRows::Row> rows;
    for (int i = 0; i < m; ++i)
        rows.push_back({std::to_string(i), "P" + std::to_string(i), std::to_string(i), "2.5", "x", "-1"});
    g_positions.SetDataRows(rows);
    TestCompiler().SetPositionTable(&g_positions);
    const CompileResult r = TestCompiler().CompileProgram(CProgramLines(lines), false);
    ASSERT_TRUE(r.Compiled);
    ASSERT_EQ(TestCompiler().ProgramImage.Count, n);
    ASSERT_EQ(TestCompiler().PositionImage.Count, m);
}

std::vector<uint8_t> ImageBytes(const uint8_t* first, int count, int size)
{
    return std::vector<uint8_t>(first, first + size_t(count) * size_t(size));
}

QString Log() { return FormUpload->RichEdit_Info->toPlainText(); }

int RxSize() { return SerialPortObject().RxSize(); }

void OpenUpload(bool program, bool positions, int programBank, int positionBank)
{
    // What the editor hands over as it opens the upload.
    EnvCore()->TakeCompiledProgram(TestCompiler().Tables());
    FormUpload->ShowModal();
    FormUpload->Cb_SendProgram->setChecked(program);
    FormUpload->Cb_SendPos->setChecked(positions);
    FormUpload->ProgramBankSource = [programBank] { return programBank; };
    FormUpload->PositionBankSource = [positionBank] { return positionBank; };
}

void CloseUpload()
{
    FormUpload->close();
    FormUpload->ProgramBankSource = nullptr;
    FormUpload->PositionBankSource = nullptr;
}

bool ControlsEnabled()
{
    return FormUpload->Btn_Upload->isEnabled() && FormUpload->Btn_Close->isEnabled()
        && FormUpload->Cb_SendProgram->isEnabled() && FormUpload->Cb_SendPos->isEnabled();
}
} // namespace

TEST(UploadOverCom, ProgramAndPositionsLandInTheBanksAndTheWindowClosesItself)
{
    Controller c;
    ASSERT_TRUE(Connect(c));
    CompileTestProgram(40, 5);
    OpenUpload(true, true, 1, 3);
    FormUpload->Btn_Upload->click();

    ASSERT_TRUE(WaitUntil([] { return Log().endsWith("====== Programming finished ======"); }, 15000)) << Log().toStdString();
    const QStringList lines = Log().split('\n');
    ASSERT_EQ(lines.size(), 6) << Log().toStdString();
    EXPECT_TRUE(QTime::fromString(lines[0], "H:m:s").isValid()) << lines[0].toStdString();
    EXPECT_EQ(lines[1], " >> Sending program:");
    EXPECT_EQ(lines[2], "40/40...OK");
    EXPECT_EQ(lines[3], ">> Sending positions:");
    EXPECT_EQ(lines[4], "5/5...OK");
    EXPECT_TRUE(ControlsEnabled());
    EXPECT_EQ(RxSize(), kRxBlockNormal);
    EXPECT_TRUE(WaitUntil([] { return FormUpload->Progress_Upload->value() == 100; }));
    // Closes itself half a second later.
    EXPECT_TRUE(WaitUntil([] { return !FormUpload->isVisible(); }, 3000));

    c.With([](SimDevice& d) {
        EXPECT_TRUE(d.ProgramBanks[1].valid);
        EXPECT_EQ(d.ProgramBanks[1].crc, TestCompiler().ProgramImage.Crc);
        EXPECT_EQ(d.ProgramBanks[1].records,
                  ImageBytes(TestCompiler().ProgramImage.Records[0].data(), 40, kRecordSize));
        EXPECT_TRUE(d.PositionBanks[3].valid);
        EXPECT_EQ(d.PositionBanks[3].records,
                  ImageBytes(TestCompiler().PositionImage.Records[0].data(), 5, kPositionRecordSize));
        return 0;
    });
    CloseUpload();
    Disconnect();
}

TEST(UploadOverCom, ADroppedRequestAndACorruptedReplyAreMadeGood)
{
    Controller c;
    ASSERT_TRUE(Connect(c));
    CompileTestProgram(60, 0);
    int records = 0;
    c.filter = [&](const SimController::Payload& r) {
        if (r.size() >= 2 && r[0] == 0xBC && r[1] == 0x01) {
            ++records;
            if (records == 10)
                return false; // this record frame never reaches the controller
            if (records == 30)
                c.sim.CorruptNextReply(3); // its request for the next record is garbled
        }
        return true;
    };
    OpenUpload(true, false, 5, 0);
    FormUpload->Btn_Upload->click();
    ASSERT_TRUE(WaitUntil([] { return Log().endsWith("====== Programming finished ======"); }, 15000)) << Log().toStdString();
    EXPECT_TRUE(Log().contains("60/60...OK"));
    c.With([](SimDevice& d) {
        EXPECT_TRUE(d.ProgramBanks[5].valid);
        EXPECT_EQ(d.ProgramBanks[5].crc, TestCompiler().ProgramImage.Crc);
        EXPECT_EQ(d.ProgramBanks[5].records,
                  ImageBytes(TestCompiler().ProgramImage.Records[0].data(), 60, kRecordSize));
        return 0;
    });
    EXPECT_EQ(RxSize(), kRxBlockNormal);
    CloseUpload();
    Disconnect();
}

TEST(UploadOverCom, ChecksumErrorLeavesTheWindowOpen)
{
    Controller c;
    const PollTrail trail;
    ASSERT_TRUE(Connect(c));
    CompileTestProgram(8, 2);
    TestCompiler().ProgramImage.Crc ^= 0x00FF;
    OpenUpload(true, true, 0, 0);
    FormUpload->Btn_Upload->click();
    ASSERT_TRUE(WaitUntil([] { return Log().endsWith("Checksum error. Try again"); }, 10000)) << Log().toStdString();
    EXPECT_TRUE(ControlsEnabled());
    EXPECT_EQ(RxSize(), kRxBlockNormal);
    // Nothing is left to close the window or to start the positions, and no reply still on
    // its way does.
    EXPECT_FALSE(FormUpload->TimerAutoClose.isActive());
    EXPECT_FALSE(FormUpload->TimerStartPosUpload.isActive());
    EXPECT_FALSE(FormUpload->TimerTimeout.isActive());
    ASSERT_TRUE(trail.WaitForLaterPollReplies());
    EXPECT_TRUE(FormUpload->isVisible());
    EXPECT_FALSE(Log().contains(">> Sending positions:"));
    c.With([](SimDevice& d) {
        EXPECT_FALSE(d.ProgramBanks[0].valid);
        EXPECT_EQ(d.ReceivedCount(0xBD), 0);
        return 0;
    });
    CloseUpload();
    Disconnect();
}

TEST(UploadOverCom, PositionsOnlyAndNoPositions)
{
    Controller c;
    const PollTrail trail;
    ASSERT_TRUE(Connect(c));
    CompileTestProgram(3, 4);
    OpenUpload(false, true, 0, 7);
    FormUpload->Btn_Upload->click();
    ASSERT_TRUE(WaitUntil([] { return Log().endsWith("====== Programming finished ======"); }, 10000)) << Log().toStdString();
    EXPECT_EQ(Log(), ">> Sending positions:\n4/4...OK\n====== Programming finished ======");
    c.With([](SimDevice& d) {
        EXPECT_EQ(d.PositionBanks[7].records,
                  ImageBytes(TestCompiler().PositionImage.Records[0].data(), 4, kPositionRecordSize));
        EXPECT_EQ(d.ReceivedCount(0xBC), 0);
        return 0;
    });
    EXPECT_TRUE(WaitUntil([] { return !FormUpload->isVisible(); }, 3000));

    // No positions: said in the log, nothing sent.
    CompileTestProgram(3, 0);
    const int before = c.With([](SimDevice& d) { return d.ReceivedCount(0xBD); });
    OpenUpload(false, true, 0, 7);
    FormUpload->Btn_Upload->click();
    EXPECT_EQ(Log(), "No positions to send");
    // A frame sent on the click would reach the controller before a poll sent after it.
    ASSERT_TRUE(trail.WaitForLaterPollReplies());
    EXPECT_EQ(c.With([](SimDevice& d) { return d.ReceivedCount(0xBD); }), before);
    CloseUpload();
    Disconnect();
}

TEST(UploadOverCom, SilenceGivesUpAfterElevenSends)
{
    Controller c;
    ASSERT_TRUE(Connect(c));
    CompileTestProgram(20, 0);
    int records = 0;
    c.filter = [&](const SimController::Payload& r) {
        // The controller falls silent for the upload after the fifth record.
        if (r.size() >= 2 && r[0] == 0xBC)
            return r[1] == 0x00 || ++records <= 5;
        return true;
    };
    OpenUpload(true, false, 0, 0);
    FormUpload->Btn_Upload->click();
    ASSERT_TRUE(WaitUntil([] { return Log().endsWith("Programming error (communication interrupted)"); }, 10000))
        << Log().toStdString();
    EXPECT_TRUE(Log().contains("6/20"));
    EXPECT_TRUE(ControlsEnabled());
    EXPECT_EQ(RxSize(), kRxBlockNormal);
    EXPECT_EQ(FormUpload->Upload.UploadTimeouts, 0);
    // Each upload send went out (the serial layer's own resends come on top); the last may
    // still be on its way to the controller.
    EXPECT_TRUE(WaitUntil([&] { return c.With([&](SimDevice&) { return records; }) >= 5 + 11; }))
        << c.With([&](SimDevice&) { return records; });
    CloseUpload();
    Disconnect();
}

TEST(UploadOverCom, CablePulledMidUploadEndsInFailureWithoutHanging)
{
    Controller c;
    ASSERT_TRUE(Connect(c));
    CompileTestProgram(300, 0);
    c.sim.SetWireTime(true);
    OpenUpload(true, false, 0, 0);
    FormUpload->Btn_Upload->click();
    ASSERT_TRUE(WaitUntil([&] { return c.With([](SimDevice& d) { return d.ReceivedCount(0xBC); }) >= 50; }, 10000));
    c.sim.CloseSide();
    ASSERT_TRUE(WaitUntil([] { return Log().endsWith("Programming error (communication interrupted)"); }, 10000))
        << Log().toStdString();
    EXPECT_TRUE(ControlsEnabled());
    EXPECT_EQ(RxSize(), kRxBlockNormal);
    EXPECT_FALSE(Log().contains("Programming finished"));
    CloseUpload();
    Disconnect();
}

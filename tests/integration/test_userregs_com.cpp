// The user-register page against the simulated controller through the real COM-port
// transport: values written from the rows come back in their rows within a poll round.
#include "controller/device/commands.h"
#include "controller/device/devstatus.h"
#include "controller/core/studiocore.h"
#include "studio/windows/tformcom.h"
#include "studio/windows/tfvisualisation.h"
#include "studio/windows/tfmain.h"
#include "tests/fixtures/sim_controller.h"
#include "tests/fixtures/sim_device.h"
#include "tests/support/studio_env.h"
#include "tests/support/testutil.h"
#include "tests/support/studio_link.h"
#include "tests/support/controls.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {
// Registered during static initialisation, so it is in place before the tests run; GoogleTest owns
// the object from here on and deletes it.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new StudioWindowsEnv);

// Counts the requests whose first byte is the given command code. An empty request is skipped
// before its first byte is read.
size_t Count(const SimController& sim, uint8_t code)
{
    size_t n = 0;
    for (const auto& r : sim.Requests())
        n += !r.empty() && r[0] == code;
    return n;
}

// The studio connected to a simulated controller over COM1, polling, its settings read done.
class OverCom : public ::testing::Test {
protected:
    // The responder is set before Start, so that the first request already finds it. Waiting for
    // both the settings request and the polling status keeps a test from writing while the
    // connection is still being set up.
    void SetUp() override
    {
        sim.SetResponder([this](const SimController::Payload& r) { return device->Respond(r); });
        ASSERT_TRUE(sim.Start());
        ASSERT_TRUE(ConnectOverCom(sim.Path()));
        ASSERT_TRUE(WaitUntil(
            [&] { return Count(sim, kCmdReadProgStartSettings) >= 1 && EnvCore()->Link().Status().polling; }, 5000));
    }
    // FMain outlives a single test, so the page is switched back and the link closed through the
    // window's own action, and the next test connects anew.
    void TearDown() override
    {
        Control<QTabWidget>(FMain, "PageControl1")->setCurrentWidget(Control<QWidget>(FMain, "Page_Control"));
        UserTrigger(Control<QAction>(FMain, "CommDisconnect"));
        unsetenv("TQ527_COM1");
    }
    MessageBoxRecorder boxes;
    std::shared_ptr<SimDevice> device = std::make_shared<SimDevice>();
    // Declared after the device, so it is destroyed first: its responder reaches through this
    // fixture to the device.
    SimController sim{57600, SimController::Identity{}};
};
} // namespace

TEST_F(OverCom, WrittenUserRegisterValuesAppearInTheirRows)
{
    struct Row {
        const char* name;
        const char* address;
        int type;
        const char* value;
        // Text expected in the row's value field after polling. A word keeps 16 bits: 70000 -
        // 65536 = 4464. The real 1,5 is entered with a decimal comma and shown with two decimals.
        const char* shown;
    } rows[] = {
        {"Licznik", "10", kRegWord, "70000", "4464"},
        {"Korekta", "20", kRegInt, "-2", "-2"},
        {"Droga", "30", kRegDint, "-100000", "-100000"},
        {"Posuw", "40", kRegReal, "1,5", "1.50"},
        {"Poza", "600", kRegWord, "5", ""},  // outside the area: nothing written, no value shown
    };
    FMain->SetDecimalPoint(2);
    Control<QTabWidget>(FMain, "PageControl1")->setCurrentWidget(Control<QWidget>(FMain, "Page_UserRegs"));
    size_t writes = 0;
    for (int i = 0; i < 5; ++i) {
        const Row& r = rows[i];
        NumberedControl<QLineEdit>(FMain, "Edit", i + 1)->setText(QLatin1String(r.name));
        NumberedControl<QLineEdit>(FMain, "Edit_AddrUserReg", i + 1)->setText(QLatin1String(r.address));
        NumberedControl<QComboBox>(FMain, "Cb_Type_UserReg", i + 1)->setCurrentIndex(r.type);
        NumberedControl<QLineEdit>(FMain, "Edit_NewValUserReg", i + 1)->setText(QLatin1String(r.value));
        const bool valid = i < 4;
        NumberedControl<QPushButton>(FMain, "Btn_SetValUserReg", i + 1, 2)->click();
        if (!valid)
            continue;
        ++writes;
        // Acknowledged: polling runs again before the next write.
        ASSERT_TRUE(WaitUntil(
            [&] { return Count(sim, kCmdUserRegWrite) >= writes && EnvCore()->Link().Status().polling; }, 3000))
            << r.name;
    }
    // Only the four valid rows were written (a resend under load may repeat one of them).
    for (const auto& r : sim.Requests()) {
        // The address sits in bytes 2 and 3, low byte first: 600 would arrive as 58 02. The size
        // test keeps both reads within the request.
        if (r.size() >= 4 && r[0] == kCmdUserRegWrite) {
            EXPECT_NE(r[2] | (r[3] << 8), 600);
        }
    }

    // Within a poll round after the last write, every row shows its register.
    const size_t polls = Count(sim, kCmdUserRegPoll);
    // The target is relative to the polls already counted, because polls from before the last
    // write would satisfy a fixed number.
    ASSERT_TRUE(WaitUntil([&] { return Count(sim, kCmdUserRegPoll) >= polls + 2; }, 3000));
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(WaitUntil(
            [&] {
                return NumberedControl<QLineEdit>(FMain, "Edit_ActValUserReg", i + 1)->text()
                       == QLatin1String(rows[i].shown);
            },
            2000))
            << rows[i].name << ": "
            << NumberedControl<QLineEdit>(FMain, "Edit_ActValUserReg", i + 1)->text().toStdString();
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

// Starts from X 250, Y 250 and moves by 10 with mask 0x01, so the status must reach X:260 while Y
// stays; a wrong start shows up before any command is sent.
TEST_F(OverCom, XYViewTracesTheDrives)
{
    // The view is hidden while it draws: its timer draws all the same.
    FVisualisation->show();
    UserClick(FVisualisation->Btn_Clear);
    FVisualisation->hide();
    ASSERT_TRUE(WaitUntil([] { return FVisualisation->StatusText(1) == "Pozycja aktualna X:250 Y:250"; }, 3000))
        << FVisualisation->StatusText(1).toStdString();
    EnvCore()->Send(ReqDriveCommand(kCmdEnableOn, 0x03));
    ASSERT_TRUE(WaitUntil(
        [] { return EnvCore()->Link().Status().polling && EnvCore()->Records().AxisStatus.Status(0) != 0; }, 3000));
    EnvCore()->Send(ReqMotion(kCmdMoveRelative, 0x01, 10.0f));
    ASSERT_TRUE(WaitUntil([] { return FVisualisation->StatusText(1) == "Pozycja aktualna X:260 Y:250"; }, 8000))
        << FVisualisation->StatusText(1).toStdString();
    // X 258 lies between 250 and 260, so a red point there belongs to the traced path and not to
    // its end.
    EXPECT_TRUE(WaitUntil([] { return FVisualisation->Img->Picture().pixelColor(258, 250) == QColor(Qt::red); }));
    FVisualisation->show();
    FVisualisation->ImgMouseMove(260, 250);
    // The cursor text counts from 250, 250: picture point 260, 250 reads as X:10 Y:0.
    EXPECT_EQ(FVisualisation->StatusText(0), "Kursor X:10 Y:0");
    UserClick(FVisualisation->BitBtn2);
    EXPECT_EQ(FVisualisation->Img->Picture().pixelColor(260, 246), QColor(Qt::red));
    FVisualisation->hide();
}

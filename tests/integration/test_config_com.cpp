// The configuration page against the simulated controller through the real COM-port
// transport: read the settings, edit them by typing, by the option list and with the drive
// configurator, write them back, keep them in a file and load it again, restore the factory
// settings and write the program-start settings, under a "." and a "," locale.
#include "common/byteorder.h"
#include "common/userlocale.h"
#include "platform/radiogroup.h"
#include "platform/stringgrid.h"
#include "controller/device/commands.h"
#include "controller/device/params.h"
#include "controller/device/paramview.h"
#include "studio/windows/tformcom.h"
#include "studio/windows/startup.h"
#include "studio/windows/tfaxisconfig.h"
#include "studio/windows/tfmain.h"
#include "tests/fixtures/sim_controller.h"
#include "tests/fixtures/sim_device.h"
#include "tests/support/once_judge.h"
#include "tests/support/studio_env.h"
#include "tests/support/testutil.h"
#include "tests/support/studio_link.h"
#include "tests/support/controls.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <mutex>

namespace {
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new StudioWindowsEnv);

// The controller's settings as it keeps them, taken under the lock its thread answers under.
struct Blocks {
    std::array<std::array<uint8_t, 30>, 4> axis;
    std::array<uint8_t, 60> input;
    std::array<uint8_t, 16> analog;
    std::array<uint8_t, 10> comm;
    std::array<uint8_t, 3> start;
};

class ConfigOverCom : public ::testing::TestWithParam<char> {
protected:
    void SetUp() override
    {
        SetUserLocale(GetParam() == ',' ? QLocale(QLocale::German, QLocale::Germany) : QLocale::c());
        device = std::make_shared<SimDevice>();
        // A controller that differs from the factory: drive M2 in mm with its own gear,
        // ramps with fractions, IN5 filtered, COM2 at 115200.
        uint8_t* m2 = device->AxisBlocks[1].data();
        m2[0] = 3;
        WriteF32LE(2.5f, m2 + 1);
        WriteF32LE(12.75f, m2 + 5);
        device->InputBlocks[3 * 4] = 2;
        device->InputBlocks[3 * 4 + 2] = 9; // Int: no parameter, travels back as it came
        WriteU32LE(115200, device->CommBlocks.data() + 5);
        device->ProgStart = {1, 2, 3};
        sim = std::make_unique<SimController>(57600, SimController::Identity{});
        auto dev = device;
        auto* lock = &mutex;
        sim->SetResponder([dev, lock](const SimController::Payload& r) {
            std::lock_guard<std::mutex> g(*lock);
            return dev->Respond(r);
        });
        ASSERT_TRUE(sim->Start());
        setenv("TQ527_COM1", sim->Path().c_str(), 1);
        Control<QTabWidget>(FMain, "PageControl1")->setCurrentWidget(Control<QWidget>(FMain, "Page_Config"));
    }
    void TearDown() override
    {
        UserTrigger(Control<QAction>(FMain, "CommDisconnect"));
        unsetenv("TQ527_COM1");
        sim.reset();
        SetUserLocale(QLocale::c());
        FMain->ConfigFileDialogHook = nullptr;
    }

    Blocks Snapshot()
    {
        std::lock_guard<std::mutex> g(mutex);
        return {device->AxisBlocks, device->InputBlocks, device->AnalogBlocks, device->CommBlocks, device->ProgStart};
    }

    void Connect()
    {
        ASSERT_TRUE(ConnectOverCom(sim->Path()));
        // The identity starts the settings read; its end shows in the status line.
        ASSERT_TRUE(WaitUntil(
            [this] { return Count(kCmdReadProgStartSettings) >= 1 && EnvCore()->Link().Status().polling; }, 5000));
    }
    size_t Count(uint8_t code) const
    {
        size_t n = 0;
        for (const auto& r : sim->Requests())
            n += !r.empty() && r[0] == code;
        return n;
    }
    // Runs a transfer and waits for its last reply (polling resumes with it).
    void Transfer(const std::function<void()>& start, uint8_t last)
    {
        const size_t before = Count(last);
        start();
        ASSERT_TRUE(WaitUntil([&] { return Count(last) > before; }, 5000));
        ASSERT_TRUE(WaitUntil([] { return EnvCore()->Link().Status().polling; }, 5000));
        QApplication::processEvents();
    }

    static void ChooseNode(int index)
    {
        for (QTreeWidgetItemIterator it(Control<QTreeWidget>(FMain, "TreeParams")); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toInt() == index) {
                Control<QTreeWidget>(FMain, "TreeParams")->setCurrentItem(*it);
                return;
            }
        FAIL() << "no node " << index;
    }
    static QRect CellRect(int row)
    {
        return Control<TStringGrid>(FMain, "ParamGrid")
            ->visualRect(Control<TStringGrid>(FMain, "ParamGrid")->model()->index(row - 1, 3));
    }
    static QLineEdit* CellEditor()
    {
        for (QLineEdit* e : Control<TStringGrid>(FMain, "ParamGrid")->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                return e;
        return nullptr;
    }
    // The user clicks a value cell, double-clicks it open and types.
    static void Type(int row, const QString& text)
    {
        QWidget* viewport = Control<TStringGrid>(FMain, "ParamGrid")->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, CellRect(row).center());
        if (!CellEditor())
            QTest::mouseDClick(viewport, Qt::LeftButton, {}, CellRect(row).center());
        ASSERT_TRUE(WaitUntil([] { return CellEditor() != nullptr; }));
        CellEditor()->selectAll();
        QTest::keyClick(CellEditor(), Qt::Key_Backspace);
        QTest::keyClicks(CellEditor(), text);
    }
    // The user chooses an option of a cell from the list laid over it.
    static void Choose(int row, const QString& option)
    {
        QTest::mouseClick(Control<TStringGrid>(FMain, "ParamGrid")->viewport(), Qt::LeftButton, {},
                          CellRect(row).center());
        QComboBox* list = Control<QComboBox>(FMain, "ComboBox1");
        ASSERT_TRUE(list->isVisible());
        const int i = list->findText(option);
        ASSERT_GE(i, 0);
        list->setCurrentIndex(i);
        emit list->activated(i);
    }
    static QString Cell(int row) { return Control<TStringGrid>(FMain, "ParamGrid")->Cell(3, row); }
    QString L(const char* text) const { return QString::fromLatin1(text).replace('.', QLatin1Char(GetParam())); }

    std::shared_ptr<SimDevice> device;
    std::unique_ptr<SimController> sim;
    std::mutex mutex;
};

float F32(const uint8_t* p) { return ReadF32LE(p); }
} // namespace

INSTANTIATE_TEST_SUITE_P(Separators, ConfigOverCom, ::testing::Values('.', ','));

TEST_P(ConfigOverCom, ReadEditWriteFileAndBack)
{
    MessageBoxRecorder boxes;
    Connect();
    const Blocks controller = Snapshot();

    // The read filled the tables: every node shows the controller's values.
    ChooseNode(2);
    EXPECT_EQ(Cell(1), "mm");
    EXPECT_EQ(Cell(2), L("2.500"));
    EXPECT_EQ(Cell(3), "200");
    EXPECT_EQ(Cell(4), "1600");
    EXPECT_EQ(Cell(9), "IN2");
    EXPECT_EQ(Cell(12), "1");
    ChooseNode(10);
    EXPECT_EQ(Cell(1), "100ms");
    ChooseNode(28);
    EXPECT_EQ(Cell(2), L("10.000"));
    ChooseNode(31);
    EXPECT_EQ(Cell(1), "115200");
    EXPECT_EQ(Control<TRadioGroup>(FMain, "Rb_RunProgramMode")->ItemIndex(), 1);
    EXPECT_EQ(Control<QComboBox>(FMain, "ComboBox_RunProgBank")->currentIndex(), 2);
    EXPECT_EQ(Control<QComboBox>(FMain, "ComboBox_RunPosBank")->currentIndex(), 3);
    for (int node = 0; node < kParamTreeNodes; ++node)
        ChooseNode(node); // every node can be shown
    // The manual page's captions carry the units read.
    EXPECT_TRUE(Control<QLabel>(FMain, "Label_M2_JednostkiPredkosc")->text().contains("mm"))
        << Control<QLabel>(FMain, "Label_M2_JednostkiPredkosc")->text().toStdString();
    EXPECT_FALSE(Control<QLabel>(FMain, "Label_M1_JednostkiPredkosc")->text().contains("mm"));

    // Edits: typed with either separator, chosen from the lists, and the configurator for M3.
    ChooseNode(2);
    Type(2, GetParam() == '.' ? "12,5" : "12.5"); // the other separator than the locale's
    Choose(6, "HOME2");
    Type(12, "7");
    ChooseNode(28);
    Type(1, L("-1.25"));
    ChooseNode(31);
    Choose(1, "38400");
    ChooseNode(3);
    // Filled in once the configurator is open.
    QTimer::singleShot(0, FAxisConfig, [c = FAxisConfig] {
        UserClick(c->RB_MotorStepper);
        c->ComboBox_StepDiv->setCurrentIndex(10);   // 1/64
        c->ComboBox_MotorResol->setCurrentIndex(2); // 200
        c->Edit_RevCoef->setText("5");
        UserClick(c->RG_MotionType->Item(0));
        c->RB_UnitMM_Obr->setChecked(true);
        c->Cb_LimiitPosL->setChecked(true);
        c->Cb_LimiitPosR->setChecked(false);
        UserClick(c->Btn_OK);
    });
    QTest::mouseClick(Control<QPushButton>(FMain, "Btn_AxisConfig"), Qt::LeftButton);
    EXPECT_EQ(Cell(2), "2560");
    EXPECT_EQ(Cell(3), "12800");
    Control<QComboBox>(FMain, "ComboBox_RunProgBank")->setCurrentIndex(5);

    // Written back: the controller holds the edits and every other byte as it was.
    Transfer([] { QTest::mouseClick(Control<QPushButton>(FMain, "Btn_SaveParamToDevice"), Qt::LeftButton); },
             kCmdWriteCommSettings);
    EXPECT_TRUE(
        WaitUntil([] { return Control<QLabel>(FMain, "Label_Status")->text() == "Settings saved to device "; }));
    Blocks expect = controller;
    WriteF32LE(12.5f, expect.axis[1].data() + 1);
    expect.axis[1][23] = 2;
    expect.axis[1][29] = 7;
    expect.axis[2][0] = 3; // mm
    WriteF32LE(2560.0f, expect.axis[2].data() + 1);
    WriteU16LE(12800, expect.axis[2].data() + 17);
    WriteU16LE(400, expect.axis[2].data() + 19);
    expect.axis[2][24] = 1; // KL
    expect.axis[2][26] = 0; // HOME_KR IN1 from the configurator
    WriteF32LE(-1.25f, expect.analog.data() + 8);
    WriteU32LE(38400, expect.comm.data() + 5);
    Blocks now = Snapshot();
    for (int d = 0; d < 4; ++d)
        EXPECT_EQ(now.axis[d], expect.axis[d]) << "drive " << d;
    EXPECT_EQ(now.input, expect.input);
    EXPECT_EQ(now.analog, expect.analog);
    EXPECT_EQ(now.comm, expect.comm);
    EXPECT_EQ(F32(now.axis[1].data() + 5), 12.75f); // Acc, no parameter, as it came

    // The program-start settings go with their own button, on the program page.
    Control<QTabWidget>(FMain, "PageControl1")->setCurrentWidget(Control<QWidget>(FMain, "Page_Program"));
    Control<TRadioGroup>(FMain, "Rb_RunProgramMode")->SetItemIndex(2);
    Transfer([] { UserClick(Control<QPushButton>(FMain, "Btn_SaveProgSettings")); }, kCmdWriteProgStartSettings);
    EXPECT_EQ(Snapshot().start, (std::array<uint8_t, 3>{2, 5, 3}));
    Control<QTabWidget>(FMain, "PageControl1")->setCurrentWidget(Control<QWidget>(FMain, "Page_Config"));

    // Kept in a file, changed, loaded back and written: the controller ends as the file says.
    QTemporaryDir dir;
    const QString path = dir.filePath("machine.cfg");
    FMain->ConfigFileDialogHook = [&](bool) { return path; };
    Control<QAction>(FMain, "SaveSettingsToFile")->trigger();
    ChooseNode(2);
    Type(2, L("99.5"));
    Type(12, "3");
    ChooseNode(6);
    Control<TRadioGroup>(FMain, "Rb_RunProgramMode")->SetItemIndex(0);
    Control<QAction>(FMain, "ReadSettingsFromFile")->trigger();
    EXPECT_EQ(Control<TRadioGroup>(FMain, "Rb_RunProgramMode")->ItemIndex(), 2);
    ChooseNode(2);
    EXPECT_EQ(Cell(2), L("12.500"));
    EXPECT_EQ(Cell(12), "7");
    Transfer([] { Control<QAction>(FMain, "SaveSettings")->trigger(); }, kCmdWriteCommSettings);
    now = Snapshot();
    for (int d = 0; d < 4; ++d)
        EXPECT_EQ(now.axis[d], expect.axis[d]) << "drive " << d;
    EXPECT_EQ(now.input, expect.input);
    EXPECT_EQ(now.analog, expect.analog);
    EXPECT_EQ(now.comm, expect.comm);
}

TEST_P(ConfigOverCom, FactoryRestoreAsksAndReadsBack)
{
    MessageBoxRecorder boxes(IDCANCEL);
    const PollTrail trail;
    Connect();
    boxes.boxes.clear(); // the read's own box on this page
    const size_t restores = Count(kCmdFactoryRestore);
    QTest::mouseClick(Control<QPushButton>(FMain, "Btn_RestoreFactory"), Qt::LeftButton);
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text, "Restore factory settings?");
    // A restore sent on the click would reach the controller before a poll sent after it.
    ASSERT_TRUE(trail.WaitForLaterPollReplies());
    EXPECT_EQ(Count(kCmdFactoryRestore), restores);

    boxes.answer = IDOK;
    const ExecutionJudge judge(*sim, EnvCore()->Link());
    const size_t reads = Count(kCmdReadProgStartSettings);
    QTest::mouseClick(Control<QPushButton>(FMain, "Btn_RestoreFactory"), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return Count(kCmdReadProgStartSettings) > reads; }, 5000));
    ASSERT_TRUE(WaitUntil([] { return EnvCore()->Link().Status().polling; }, 5000));
    // Taken once, or again only where the protocol allows it.
    EXPECT_GE(Count(kCmdFactoryRestore), restores + 1);
    ASSERT_TRUE(trail.WaitForLaterPollReplies());
    const ExecutionJudge::Verdict verdict = judge.Judge();
    EXPECT_TRUE(verdict.ok) << verdict.report;
    ChooseNode(2);
    EXPECT_EQ(Cell(1), "imp");
    EXPECT_EQ(Cell(2), L("1000.000"));
    ChooseNode(31);
    EXPECT_EQ(Cell(1), "57600");
    EXPECT_EQ(Control<TRadioGroup>(FMain, "Rb_RunProgramMode")->ItemIndex(), 0);
    bool restoredBox = false;
    for (const auto& b : boxes.boxes)
        restoredBox |= b.text == "Restore factory settings.";
    EXPECT_TRUE(restoredBox);
}

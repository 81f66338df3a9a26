// The STOP in the order the user gave the inputs, one STOP per press of the key, and the red
// reports that end when their problem is gone: the studio's windows over a fake COM port and a
// virtual clock, with the controller model behind it. The inputs carry the window system's
// time stamps and reach the program as the platform delivers them: through the application
// (its event filter sees them), queued or held back, the STOP key at once.
#include "platform/radiogroup.h"
#include "tests/studio/windows/memory_fixture.h"
#include "tests/support/controls.h"
#include "tests/support/fake_link.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

static ::testing::Environment* const studioWindows = ::testing::AddGlobalTestEnvironment(new StudioWindowsEnv);

namespace {
using Bytes = std::vector<uint8_t>;
const Bytes kStop = {0x96, 0x0F};
const QString kNoLink = QStringLiteral("The STOP did not reach the controller: no connection.");
const QString kNoLinkPolish = QStringLiteral("STOP nie dotarł do sterownika: brak połączenia.");
const QString kStopNotAnswered = QStringLiteral("The controller did not answer STOP.");
const QString kReadNotFinished = QStringLiteral("The settings read did not finish.");

class StopOrder : public MemoryStudioTest {
protected:
    void SetUp() override
    {
        MemoryStudioTest::SetUp();
        Fresh();
    }
    void TearDown() override
    {
        Detach();
        FKdxProg->hide();
        MemoryStudioTest::TearDown();
    }
    // A link just connected; the manual commands go to every drive. The time stamps of this
    // test's inputs lie after every click the test library made before and before every one
    // it makes after.
    void Fresh()
    {
        Detach();
        Renew();
        Control<QCheckBox>(FMain, "Cb_SetToM1234")->setChecked(true);
        mem = std::make_unique<MemoryLink>();
        mem->Attach(EnvCore()->Link());
        Run(200);
        FMain->TimerStatusOffTimer();
        statuses.clear();
        Controller().Requests.clear();
        Controller().Executed.clear();
        base_ = uint64_t(QTest::lastMouseTimestamp) + 1000;
        QTest::lastMouseTimestamp += 100000;
    }
    // The window system's time: `ms` after the start of the case.
    uint64_t At(int ms) const { return base_ + uint64_t(ms); }

    static QString EditorStatus() { return Control<QLineEdit>(FKdxProg, "Edit_StatusBarText")->text(); }
    // The requests that left after the first STOP.
    std::vector<Bytes> AfterStop() const
    {
        const auto& r = Controller().Requests;
        auto stop = std::find(r.begin(), r.end(), kStop);
        return stop == r.end() ? std::vector<Bytes>() : std::vector<Bytes>(stop + 1, r.end());
    }
    bool SentAfterStop(uint8_t code) const
    {
        const std::vector<Bytes> after = AfterStop();
        return std::any_of(after.begin(), after.end(), [code](const Bytes& r) { return r[0] == code; });
    }

    // The STOP key as the platform hands it over: the shortcut override at once, then the
    // press to the window; each with the press's time stamp.
    static void Key(QWidget* to, QEvent::Type type, uint64_t stamp, bool autoRepeat = false)
    {
        QKeyEvent e(type, TFMain::kEmergencyStopKey, Qt::NoModifier, QString(), autoRepeat);
        e.setTimestamp(stamp);
        QApplication::sendEvent(to, &e);
    }
    static void PressStop(QWidget* to, uint64_t stamp, bool autoRepeat = false)
    {
        Key(to, QEvent::ShortcutOverride, stamp, autoRepeat);
        Key(to, QEvent::KeyPress, stamp, autoRepeat);
    }
    static void ReleaseStop(QWidget* to, uint64_t stamp, bool autoRepeat = false)
    {
        Key(to, QEvent::KeyRelease, stamp, autoRepeat);
    }
    static std::unique_ptr<QMouseEvent> Mouse(QWidget* on, QEvent::Type type, uint64_t stamp)
    {
        const QPointF at = QRectF(on->rect()).center();
        auto e = std::make_unique<QMouseEvent>(type, at, QPointF(on->mapToGlobal(at.toPoint())), Qt::LeftButton,
                                               type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                               Qt::NoModifier);
        e->setTimestamp(stamp);
        return e;
    }
    // A click given at `stamp` (press) and `stamp` + 1 (release), delivered now.
    static void Click(QAbstractButton* b, uint64_t stamp)
    {
        EXPECT_TRUE(b->isVisible() && b->isEnabled()) << qPrintable(b->objectName());
        QApplication::sendEvent(b, Mouse(b, QEvent::MouseButtonPress, stamp).get());
        QApplication::sendEvent(b, Mouse(b, QEvent::MouseButtonRelease, stamp + 1).get());
    }
    // The same click waiting in the queue: handled when the events are next processed.
    static void QueueClick(QAbstractButton* b, uint64_t stamp)
    {
        EXPECT_TRUE(b->isVisible() && b->isEnabled()) << qPrintable(b->objectName());
        QCoreApplication::postEvent(b, Mouse(b, QEvent::MouseButtonPress, stamp).release());
        QCoreApplication::postEvent(b, Mouse(b, QEvent::MouseButtonRelease, stamp + 1).release());
    }
    // The controller goes silent until the link shows it lost, then answers again and the
    // link comes back.
    void LinkDropsAndComesBack()
    {
        const QLabel* panel = Control<QLabel>(FMain, "ConnectionStatus");
        Controller().Hold = true;
        ASSERT_TRUE(RunNoting([&] { return panel->text() == QStringLiteral("No connection"); }, 5000));
        Controller().Hold = false;
        Controller().ReleaseHeld();
        ASSERT_TRUE(RunNoting([&] { return panel->text().startsWith(QStringLiteral("Connected to")); }, 5000));
    }

    uint64_t base_ = 0;
};

TEST_F(StopOrder, ADriveCommandGivenBeforeTheStopNeverLeavesAfterIt)
{
    struct Row {
        const char* name;
        const char* button;
        uint8_t code;
        // The click's time against the STOP's (at 100 ms), and how it reaches the program.
        int clickAt;
        enum How { Held, Queued } how;
        bool byButton; // the STOP from the top bar's button, not the key
    };
    const Row rows[] = {
        {"velocity, click held by the window manager", "Btn_SetSpeed1", 0x9B, 90, Row::Held, false},
        {"position, click held by the window manager", "Btn_SetPos1", 0x9A, 60, Row::Held, false},
        {"homing, click queued behind the key", "Btn_SetHome", 0x9D, 95, Row::Queued, false},
        {"velocity, click queued, same millisecond as the key", "Btn_SetSpeed2", 0x9B, 99, Row::Queued, false},
        {"program start, click held", "Btn_Prog_Start", 0xBE, 80, Row::Held, false},
        {"position, click held, STOP by its button", "Btn_SetPos2", 0x9A, 50, Row::Held, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Fresh();
        const bool programPage = r.code == 0xBE;
        if (programPage) {
            Control<TRadioGroup>(FMain, "Rb_RunProgramMode")->SetItemIndex(0);
            Control<QTabWidget>(FMain, "PageControl1")->setCurrentWidget(Control<QWidget>(FMain, "Page_Program"));
        }
        auto* button = Control<QPushButton>(FMain, r.button);
        if (r.how == Row::Queued)
            QueueClick(button, At(r.clickAt));
        if (r.byButton) {
            Click(Control<QPushButton>(FMain, "Btn_EmergencySTOP"), At(99));
        } else {
            PressStop(FMain, At(100));
            ReleaseStop(FMain, At(180));
        }
        if (r.how == Row::Queued)
            QCoreApplication::sendPostedEvents();
        else
            Click(button, At(r.clickAt));
        Run(300);

        EXPECT_EQ(CountSent(kStop), 1);
        EXPECT_FALSE(SentAfterStop(r.code));
        EXPECT_EQ(Controller().Sent(r.code), 0);
        const QString refused = QStringLiteral("Request 0x%1 was not sent: STOP was pressed after it.")
                                    .arg(QString::number(r.code, 16).toUpper());
        EXPECT_EQ(statuses.back(), std::make_pair(refused, true));

        // A click given after the STOP is a command of its own; the red report goes with it.
        Click(button, At(400));
        Run(300);
        EXPECT_EQ(Controller().Sent(r.code), 1);
        EXPECT_FALSE(Red());
        if (programPage)
            Control<QTabWidget>(FMain, "PageControl1")->setCurrentWidget(Control<QWidget>(FMain, "Page_Control"));
    }
}

TEST_F(StopOrder, OnePressOfTheKeyIsOneStopHoweverLongItIsHeld)
{
    // Events of the key in the order they reach the program: press (override and key press,
    // one stamp), release, and the same with Qt's repeat flag.
    struct Event {
        enum Kind { Press, PressAgain, Release } kind;
        int at;
        bool autoRepeat;
    };
    // Held for a second: X repeats every 40 ms after 500 ms, each repeat a release and a
    // press sharing one stamp.
    auto held = [](bool flagged, bool finalRelease) {
        std::vector<Event> events = {{Event::Press, 0, false}};
        for (int t = 500; t <= 1000; t += 40) {
            events.push_back({Event::Release, t, flagged});
            events.push_back({Event::Press, t, flagged});
        }
        if (finalRelease)
            events.push_back({Event::Release, 1010, false});
        return events;
    };
    // The repeat's press queued only now and then when Qt handles its release.
    std::vector<Event> mixed = held(false, true);
    for (size_t i = 1; i < mixed.size(); i += 4)
        mixed[i].autoRepeat = mixed[i + 1].autoRepeat = true;
    const struct {
        const char* name;
        std::vector<Event> events;
        int stops;
    } rows[] = {
        {"one press", {{Event::Press, 0, false}, {Event::PressAgain, 0, false}, {Event::Release, 90, false}}, 1},
        {"its release handled before its press reached the window",
         {{Event::Press, 0, false}, {Event::Release, 60, false}, {Event::PressAgain, 0, false}},
         1},
        {"held, each repeat's press not yet queued", held(false, true), 1},
        {"held, each repeat's press already queued", held(true, true), 1},
        {"held, repeats of both kinds", mixed, 1},
        {"held, released in another program", held(false, false), 1},
        {"two quick presses", {{Event::Press, 0, false}, {Event::Release, 40, false}, {Event::Press, 70, false}}, 2},
        {"a press whose release was never seen, then another",
         {{Event::Press, 0, false}, {Event::Press, 1500, false}, {Event::Release, 1600, false}},
         2},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        Fresh();
        for (const Event& e : r.events) {
            switch (e.kind) {
            case Event::Press: PressStop(FMain, At(e.at), e.autoRepeat); break;
            case Event::PressAgain: Key(FMain->centralWidget(), QEvent::KeyPress, At(e.at), e.autoRepeat); break;
            case Event::Release: ReleaseStop(FMain, At(e.at), e.autoRepeat); break;
            }
        }
        EXPECT_EQ(CountSent(kStop), r.stops);
    }

    // Key events without time stamps (as the test library sends them): one STOP per press.
    Fresh();
    QTest::keyClick(FMain, TFMain::kEmergencyStopKey);
    QTest::keyClick(FMain, TFMain::kEmergencyStopKey);
    EXPECT_EQ(CountSent(kStop), 2);
}

TEST_F(StopOrder, ARedReportEndsWhenTheLinkIsBackOrTheSameOperationSucceeds)
{
    QAction* const disconnect = Control<QAction>(FMain, "CommDisconnect");
    QAction* const read = Control<QAction>(FMain, "LoadSettings");
    QPushButton* const stop = Control<QPushButton>(FMain, "Btn_EmergencySTOP");
    QPushButton* const enableOff = Control<QPushButton>(FMain, "Btn_EnableOFF");
    // A settings read ran to its end.
    auto readDone = [&] {
        return Controller().Executions(0x36) > 0
               && EnvCore()->Records().SettingsChainState.Running() == SettingsChain::None;
    };
    auto reconnect = [&] {
        EnvCore()->Connect(true, QStringLiteral("COM1"), 57600);
        ASSERT_TRUE(RunNoting([] { return EnvCore()->Link().Status().online; }, 5000));
    };
    // The controller tells who it is (as after its restart): the studio reads its settings.
    auto identity = [&] {
        uint8_t payload[7] = {0x00};
        uint8_t frame[16];
        const int n = BuildSerialFrame(payload, int(sizeof payload), frame, int(sizeof frame));
        EnvCore()->Link().Receive(reinterpret_cast<const char*>(frame), n);
    };
    // The controller hears the request, does it, and answers once the report is shown.
    auto answeredLate = [&](const QString& red) {
        Controller().Hold = true;
        return [this, red] {
            ASSERT_TRUE(RunNoting([&] { return Shown(red, true); }, 5000));
            Controller().Hold = false;
            Controller().ReleaseHeld();
        };
    };
    const struct {
        const char* name;
        QString red;
        std::function<void()> cause;
        std::function<void()> end;
        QString after; // the text that replaces it, if any
    } rows[] = {
        {"STOP without a link; it is back", kNoLink,
         [&] {
             disconnect->trigger();
             UserClick(stop);
         },
         reconnect, QString()},
        {"STOP not answered; the link drops and is back", kStopNotAnswered,
         [&] {
             Controller().Rule = [](const Bytes& r, int) {
                 return r[0] == 0x96 ? MemoryController::LoseRequest : MemoryController::Answer;
             };
             UserClick(stop);
         },
         [&] {
             Controller().Rule = nullptr;
             LinkDropsAndComesBack();
         },
         QString()},
        {"STOP not answered; its answer comes after all", kStopNotAnswered, [&] { UserClick(stop); }, nullptr,
         QStringLiteral("Driver stop")},
        {"request 0x95 not answered; its answer comes after all",
         QStringLiteral("The controller did not answer request 0x95"), [&] { UserClick(enableOff); }, nullptr,
         QStringLiteral("Output EN deactivated")},
        {"request 0x95 not answered; the link drops and is back",
         QStringLiteral("The controller did not answer request 0x95"),
         [&] {
             Controller().Rule = [](const Bytes& r, int) {
                 return r[0] == 0x95 ? MemoryController::LoseRequest : MemoryController::Answer;
             };
             UserClick(enableOff);
         },
         [&] {
             Controller().Rule = nullptr;
             LinkDropsAndComesBack();
         },
         QString()},
        {"read stopped by the link going; it is back and reads again", kReadNotFinished,
         [&] {
             read->trigger();
             ASSERT_TRUE(RunNoting([&] { return CountSent({0x33}) > 0; }, 3000));
             disconnect->trigger();
         },
         [&] {
             reconnect();
             ASSERT_TRUE(RunNoting(readDone, 5000));
         },
         QString()},
        {"read stopped by a request not answered; a later read finishes", kReadNotFinished,
         [&] {
             Controller().Rule = [](const Bytes& r, int) {
                 return r[0] == 0x34 ? MemoryController::LoseRequest : MemoryController::Answer;
             };
             read->trigger();
         },
         [&] {
             Controller().Rule = nullptr;
             identity();
             ASSERT_TRUE(RunNoting(readDone, 5000));
         },
         QString()},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        Fresh();
        std::function<void()> release;
        if (!r.end)
            release = answeredLate(r.red);
        r.cause();
        ASSERT_TRUE(RunNoting([&] { return Shown(r.red, true); }, 5000));
        // It outlasts the status line's period while nothing changes.
        Run(3500);
        EXPECT_TRUE(Red());
        EXPECT_TRUE(Status().contains(r.red)) << Status().toStdString();
        statuses.clear();
        if (r.end)
            r.end();
        else
            release();
        EXPECT_TRUE(RunNoting([] { return !Red(); }, 5000)) << Status().toStdString();
        if (!r.after.isEmpty()) {
            EXPECT_TRUE(Shown(r.after, false)) << Status().toStdString();
        }
        Run(300);
        EXPECT_FALSE(Red());
        boxes.clear();
    }
}

TEST_F(StopOrder, TheStopsReportShowsOnTheEditorsStatusLineAndFollowsTheLanguage)
{
    FKdxProg->show();
    QTest::keyClick(FKdxProg, TFMain::kEmergencyStopKey);
    ASSERT_TRUE(RunNoting([] { return EditorStatus() == QStringLiteral("Driver stop"); }, 3000));

    // Without a link: said in red on both lines, in the language switched to while shown, and
    // gone from both when the link is back.
    Control<QAction>(FMain, "CommDisconnect")->trigger();
    QTest::keyClick(FKdxProg, TFMain::kEmergencyStopKey);
    EXPECT_EQ(Status(), kNoLink);
    EXPECT_EQ(EditorStatus(), kNoLink);
    QComboBox* const language = Control<QComboBox>(FMain, "siLangCombo1");
    language->setCurrentIndex(0);
    emit language->activated(0);
    EXPECT_EQ(Status(), kNoLinkPolish);
    EXPECT_TRUE(Red());
    EXPECT_EQ(EditorStatus(), kNoLinkPolish);
    language->setCurrentIndex(1);
    emit language->activated(1);
    EXPECT_EQ(Status(), kNoLink);
    EnvCore()->Connect(true, QStringLiteral("COM1"), 57600);
    ASSERT_TRUE(RunNoting([] { return EnvCore()->Link().Status().online; }, 5000));
    EXPECT_FALSE(Red());
    EXPECT_NE(EditorStatus(), kNoLink);

    // A click of the editor's given before the STOP: not sent, and said there.
    Fresh();
    FKdxProg->show();
    // The controller's status replies show a stopped program: Start is enabled.
    ASSERT_TRUE(RunNoting([] { return Control<QPushButton>(FKdxProg, "Btn_Prog_Start")->isEnabled(); }, 3000));
    PressStop(FKdxProg, At(100));
    Click(Control<QPushButton>(FKdxProg, "Btn_Prog_Start"), At(90));
    EXPECT_EQ(Controller().Sent(0xBE), 0);
    EXPECT_EQ(EditorStatus(), QStringLiteral("Request 0xBE was not sent: STOP was pressed after it."));
}
} // namespace

// The jog window through key and mouse events, with the bytes of the next polls, and the
// I/O preview's lamps, read-outs and simulation buttons.
#include "tests/support/studiocore_access.h"
#include "common/byteorder.h"
#include "common/userlocale.h"
#include "platform/colors.h"
#include "platform/shape.h"
#include "controller/device/devstatus.h"
#include "studio/windows/tfjog.h"
#include "studio/windows/tfpreview.h"
#include "tests/studio/windows/studio_fixture.h"
#include "tests/support/testutil.h"
#include "tests/support/quiet_link.h"

#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace {
// Fixture for the jog window. FJog outlives a single test, so the bars, the 10 % button and the
// drives are put back to a known state before and after each one.
class Jog : public StudioTest {
protected:
    void SetUp() override
    {
        StudioTest::SetUp();
        // With the bars at 500 a key or button drives its axis at 500, or at 50 when slowed; tests
        // that set no bar rely on these numbers.
        for (QScrollBar* b : Bars())
            b->setValue(500);
        FJog->Btn_SlowSpeed->setChecked(false);
        FJog->StopAll();
        FJog->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        FJog->hide();
        // Stopping again after the hide keeps a speed left by a failed test out of the next test's
        // polls.
        FJog->StopAll();
        for (QScrollBar* b : Bars())
            b->setValue(500);
        StudioTest::TearDown();
    }
    // The order is the axis order, so index 0 is M1, as in the vectors that Polled returns.
    static std::vector<QScrollBar*> Bars()
    {
        return {FJog->ScrollBar_M1, FJog->ScrollBar_M2, FJog->ScrollBar_M3, FJog->ScrollBar_M4};
    }

    // The four jog speeds as the next two polls carry them (bytes 2-9 of 0x0A and 0x0B).
    std::vector<int> Polled()
    {
        // Drops what was sent before, then makes two poll steps by hand and reads the speeds out
        // of their payloads. It sees what the controller would be told, not the window's own
        // variables.
        sent.clear();
        // The first step after state 0 sends 0x0A and the second 0x0B. Without the reset the pair
        // would begin wherever the last poll stopped.
        StudioCoreTestAccess::PollState(*EnvCore()) = 0;
        EnvCore()->PollStep();
        EnvCore()->PollStep();
        EXPECT_EQ(sent.size(), 2u);
        std::vector<int> v;
        for (int axis = 0; axis < 4; ++axis) {
            const auto* p0 = reinterpret_cast<const uint8_t*>(sent[0].payload.constData());
            const auto* p1 = reinterpret_cast<const uint8_t*>(sent[1].payload.constData());
            // A speed is a signed 16-bit value, low byte first, at byte 2 + 2 * axis. For axis 0
            // the bytes D4 FE read as 0xFED4, which the cast turns into -300.
            const int16_t a = int16_t(ReadU16LE(p0 + 2 + 2 * axis));
            // Both polls have to carry the same speed; a difference would make a drive change
            // speed from one poll to the next.
            EXPECT_EQ(a, int16_t(ReadU16LE(p1 + 2 + 2 * axis)));
            v.push_back(a);
        }
        EXPECT_EQ(uint8_t(sent[0].payload[0]), 0x0A);
        EXPECT_EQ(uint8_t(sent[1].payload[0]), 0x0B);
        return v;
    }

    // Sends the event straight to the window, whichever widget has the focus. sendEvent returns
    // after the handler has run, so the event can live on the stack and a poll right after it sees
    // the result.
    static void Press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, bool repeat = false)
    {
        QKeyEvent e(QEvent::KeyPress, key, mods, QString(), repeat);
        QApplication::sendEvent(FJog, &e);
    }
    static void Release(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, bool repeat = false)
    {
        QKeyEvent e(QEvent::KeyRelease, key, mods, QString(), repeat);
        QApplication::sendEvent(FJog, &e);
    }
    // One auto-repeat of a held key as the X server sends it: a release and at once a press.
    static void RepeatPair(int key, Qt::KeyboardModifiers mods, bool marked)
    {
        // The release has to come first: the window must hold it back until it knows whether a
        // press of the same key follows.
        Release(key, mods, marked);
        Press(key, mods, marked);
    }
    // A release counts once the auto-repeat gap has passed without a press of its key.
    static bool KeysReleased()
    {
        // Tests wait for this between rounds, because a press that comes within the gap would be
        // taken as a repeat of the old one.
        return WaitUntil([] { return FJog->Keyboard().Idle(); }, 2000);
    }
    using V = std::vector<int>;
};
} // namespace

TEST_F(Jog, KeyTableThroughKeyEvents)
{
    // Each axis gets a speed of its own, so a key that drives the wrong axis shows up in the
    // polled numbers.
    FJog->ScrollBar_M1->setValue(300);
    FJog->ScrollBar_M2->setValue(800);
    FJog->ScrollBar_M3->setValue(1000);
    // 15 shows how the slow speed is rounded: a tenth is 1.5, and the Alt+A row expects -1, so the
    // fraction is cut off towards zero.
    FJog->ScrollBar_M4->setValue(15);
    // Ctrl, Shift and Alt each slow to a tenth: Ctrl+End turns 300 and 800 into -30 and -80. The
    // keypad flag alone does not slow, and a keypad key drives the same way with Num Lock on or
    // off.
    const struct {
        const char* what;
        int key;
        Qt::KeyboardModifiers mods;
        V speeds;
        bool slow;
    } rows[] = {
        {"Right", Qt::Key_Right, Qt::NoModifier, {300, 0, 0, 0}, false},
        {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, {-30, -80, 0, 0}, true},
        {"Shift+PageUp", Qt::Key_PageUp, Qt::ShiftModifier, {30, 80, 0, 0}, true},
        {"Alt+A", Qt::Key_A, Qt::AltModifier, {0, 0, 0, -1}, true},
        {"keypad 9, Num Lock on", Qt::Key_9, Qt::KeypadModifier, {300, 800, 0, 0}, false},
        {"keypad 3, Num Lock off", Qt::Key_PageDown, Qt::KeypadModifier, {300, -800, 0, 0}, false},
        {"keypad 7, Num Lock on, Shift", Qt::Key_7, Qt::KeypadModifier | Qt::ShiftModifier, {-30, 80, 0, 0}, true},
        {"Home", Qt::Key_Home, Qt::NoModifier, {-300, 800, 0, 0}, false},
        {"W", Qt::Key_W, Qt::NoModifier, {0, 0, 1000, 0}, false},
        {"S", Qt::Key_S, Qt::NoModifier, {0, 0, -1000, 0}, false},
        {"D", Qt::Key_D, Qt::NoModifier, {0, 0, 0, 15}, false},
        {"Down", Qt::Key_Down, Qt::NoModifier, {0, -800, 0, 0}, false},
        {"Up", Qt::Key_Up, Qt::NoModifier, {0, 800, 0, 0}, false},
        {"keypad 4", Qt::Key_Left, Qt::KeypadModifier, {-300, 0, 0, 0}, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        Press(r.key, r.mods);
        EXPECT_EQ(Polled(), r.speeds);
        // The window sets the 10 % button from the modifiers of the press. The unmodified rows
        // after a slow one also show that the button comes up again.
        EXPECT_EQ(FJog->Btn_SlowSpeed->isChecked(), r.slow);
        Release(r.key, r.mods);
        ASSERT_TRUE(KeysReleased());
        EXPECT_EQ(Polled(), V({0, 0, 0, 0}));
    }
}

TEST_F(Jog, UnmappedKeysStopEveryDrive)
{
    // Key_9 is here without the keypad flag, so it is the digit of the top row. With the flag it
    // would drive M1 and M2.
    for (int key : {int(Qt::Key_5), int(Qt::Key_Clear), int(Qt::Key_F1), int(Qt::Key_Space), int(Qt::Key_9),
                    int(Qt::Key_Escape), int(Qt::Key_Return), int(Qt::Key_Tab)}) {
        SCOPED_TRACE(key);
        // PageUp drives M1 and M2 and W drives M3, so the stop is checked on drives started by two
        // different keys.
        Press(Qt::Key_PageUp);
        Press(Qt::Key_W);
        ASSERT_EQ(Polled(), V({500, 500, 500, 0}));
        // The middle keypad key arrives as 5 with Num Lock on and as Clear with it off; both need
        // the keypad flag to stand for that key.
        const Qt::KeyboardModifiers mods =
            key == Qt::Key_5 || key == Qt::Key_Clear ? Qt::KeypadModifier : Qt::NoModifier;
        Press(key, mods);
        EXPECT_EQ(Polled(), V({0, 0, 0, 0}));
        EXPECT_TRUE(FJog->isVisible()); // Escape and Return do not close the window
        Release(key, mods);
        // The stopped keys still count as held, so they are released too; otherwise the next
        // round's presses would look like repeats.
        Release(Qt::Key_W);
        Release(Qt::Key_PageUp);
        ASSERT_TRUE(KeysReleased());
    }
    // A modifier pressed while a key is held is a key of its own: everything stops.
    Press(Qt::Key_Right);
    Press(Qt::Key_Shift); // the key event of a modifier key reports that modifier itself

    EXPECT_EQ(Polled(), V({0, 0, 0, 0}));
    EXPECT_TRUE(FJog->Btn_SlowSpeed->isChecked());
}

TEST_F(Jog, HeldKeysAddUpAndRepeatsAreNoReleases)
{
    Press(Qt::Key_Left);
    Press(Qt::Key_Up);
    EXPECT_EQ(Polled(), V({-500, 500, 0, 0}));
    // The X server's pairs while a key is held: release and press, both marked as repeats.
    for (int i = 0; i < 3; ++i) {
        // A release marked as a repeat must not stop the drive even for the one poll that falls
        // between it and its press.
        Release(Qt::Key_Up, Qt::NoModifier, true);
        EXPECT_EQ(Polled(), V({-500, 500, 0, 0}));
        Press(Qt::Key_Up, Qt::NoModifier, true);
        EXPECT_EQ(Polled(), V({-500, 500, 0, 0}));
    }
    // Moving a scroll bar while held changes nothing until the next press.
    FJog->ScrollBar_M2->setValue(200);
    EXPECT_EQ(Polled(), V({-500, 500, 0, 0}));
    // A marked repeat press reads the bar anew, so M2 goes from 500 to 200 while M1 keeps the 500
    // of its unmoved bar.
    Press(Qt::Key_Up, Qt::NoModifier, true);
    EXPECT_EQ(Polled(), V({-500, 200, 0, 0}));
    Release(Qt::Key_Up);
    // Left is still held, yet M1 has to stop as well: one real release stops both drives. The wait
    // is on the speeds because one key is still down.
    EXPECT_TRUE(WaitUntil([] { return FJog->JogSpeed[0] == 0 && FJog->JogSpeed[1] == 0; }, 2000));
    EXPECT_EQ(Polled(), V({0, 0, 0, 0}));
}

TEST_F(Jog, TwoHeldKeysKeepDrivingWhileTheLastOneRepeats)
{
    // Only the second key repeats, as on a real keyboard, where the last key pressed takes over
    // the repeating. The first key sends nothing more, and its axis must go on all the same.
    const struct {
        const char* what;
        int first;
        int second;
        bool marked; // the repeats marked as such by Qt, or not (some X setups)
        V both;
    } rows[] = {
        {"Left, then Up", Qt::Key_Left, Qt::Key_Up, false, {-500, 500, 0, 0}},
        {"Left, then Up, marked repeats", Qt::Key_Left, Qt::Key_Up, true, {-500, 500, 0, 0}},
        {"W, then D", Qt::Key_W, Qt::Key_D, false, {0, 0, 500, 500}},
        {"Right, then W", Qt::Key_Right, Qt::Key_W, false, {500, 0, 500, 0}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        Press(r.first);
        Press(r.second);
        ASSERT_EQ(Polled(), r.both);
        for (int i = 0; i < 10; ++i) {
            RepeatPair(r.second, Qt::NoModifier, r.marked);
            EXPECT_EQ(Polled(), r.both);
            // Lets due timers run, so a release that its press had failed to cancel would stop the
            // drives here and fail the next poll.
            QApplication::processEvents();
        }
        // No press follows the real release: every drive stops after the gap.
        Release(r.second);
        // The first key is still down, so this waits until the keyboard has no tick pending
        // instead of calling KeysReleased.
        EXPECT_TRUE(WaitUntil([] { return FJog->Keyboard().NextTickMs() < 0; }, 2000));
        EXPECT_EQ(Polled(), V({0, 0, 0, 0}));
        Release(r.first);
        ASSERT_TRUE(KeysReleased());
    }
}

TEST_F(Jog, AModifierDuringAHoldKeepsTheDrivesStopped)
{
    for (bool marked : {false, true}) {
        SCOPED_TRACE(marked ? "marked repeats" : "unmarked repeats");
        Press(Qt::Key_Right);
        // Without a modifier a repeat pair leaves the drive running, which shows that the later
        // stop comes from Shift and not from the repeating.
        RepeatPair(Qt::Key_Right, Qt::NoModifier, marked);
        ASSERT_EQ(Polled(), V({500, 0, 0, 0}));
        Press(Qt::Key_Shift, Qt::ShiftModifier);
        EXPECT_EQ(Polled(), V({0, 0, 0, 0}));
        // Right goes on repeating, now with Shift: no new press, the drives stay stopped.
        for (int i = 0; i < 10; ++i) {
            // Unmarked, the press in this pair looks like a fresh one. It must still be known as a
            // repeat of the held Right, or the axis would start again at slow speed.
            RepeatPair(Qt::Key_Right, Qt::ShiftModifier, marked);
            EXPECT_EQ(Polled(), V({0, 0, 0, 0}));
            QApplication::processEvents();
        }
        EXPECT_TRUE(FJog->Btn_SlowSpeed->isChecked());
        // A key pressed anew drives again, slow with Shift.
        Press(Qt::Key_Up, Qt::ShiftModifier);
        // Only M2 runs, at a tenth of 500. Right is still held but was stopped by Shift, and the
        // new key must not bring it back.
        EXPECT_EQ(Polled(), V({0, 50, 0, 0}));
        RepeatPair(Qt::Key_Up, Qt::ShiftModifier, marked);
        EXPECT_EQ(Polled(), V({0, 50, 0, 0}));
        Release(Qt::Key_Up, Qt::ShiftModifier);
        Release(Qt::Key_Right, Qt::ShiftModifier);
        Release(Qt::Key_Shift);
        ASSERT_TRUE(KeysReleased());
        EXPECT_EQ(Polled(), V({0, 0, 0, 0}));
    }
}

TEST_F(Jog, LosingTheKeyboardStopsEveryDrive)
{
    // Each entry takes the keyboard from the window in another way. The key releases may then
    // never arrive, so the window has to stop the drives without them.
    const std::function<void()> ways[] = {
        [] {
            QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
            QApplication::sendEvent(FJog, &out);
        },
        [] {
            // The change event does not say whether the window became active or inactive, so the
            // main window is made the active one before the event is sent.
            FMain->activateWindow();
            QApplication::setActiveWindow(FMain);
            QEvent change(QEvent::ActivationChange);
            QApplication::sendEvent(FJog, &change);
        },
        [] { FJog->hide(); },
        [] { FJog->close(); },
        [] { AppMessageBox("text", "caption", MB_OK); },
    };
    int n = 0;
    for (const auto& way : ways) {
        SCOPED_TRACE(n++);
        // Some of the ways hide or close the window, so each round opens and activates it again.
        FJog->show();
        FJog->activateWindow();
        QApplication::setActiveWindow(FJog);
        // No release is ever sent in this test. The next round presses the same keys and expects
        // them to drive, so losing the keyboard must also forget which keys were held.
        Press(Qt::Key_PageUp);
        Press(Qt::Key_D);
        ASSERT_EQ(Polled(), V({500, 500, 0, 500}));
        way();
        EXPECT_EQ(Polled(), V({0, 0, 0, 0}));
    }
}

TEST_F(Jog, ButtonsWhilePressed)
{
    FJog->ScrollBar_M3->setValue(1000);
    QTest::mousePress(FJog->Btn_NUM7, Qt::LeftButton);
    EXPECT_EQ(Polled(), V({-500, 500, 0, 0}));
    QTest::mousePress(FJog->Btn_KEY_W, Qt::RightButton); // any mouse button
    EXPECT_EQ(Polled(), V({-500, 500, 1000, 0}));
    // NUM7 is still down, but releasing one button stops the other's axes too, as with the keys.
    QTest::mouseRelease(FJog->Btn_KEY_W, Qt::RightButton);
    EXPECT_EQ(Polled(), V({0, 0, 0, 0}));
    QTest::mouseRelease(FJog->Btn_NUM7, Qt::LeftButton);

    // The 10 % button stays down and slows the buttons, not the keys.
    QTest::mouseClick(FJog->Btn_SlowSpeed, Qt::LeftButton);
    ASSERT_TRUE(FJog->Btn_SlowSpeed->isChecked());
    // Clicking the 10 % button only changes the speed of later presses; it must not start a drive
    // itself.
    EXPECT_EQ(Polled(), V({0, 0, 0, 0}));
    QTest::mousePress(FJog->Btn_KEY_W, Qt::LeftButton);
    EXPECT_EQ(Polled(), V({0, 0, 100, 0}));
    QTest::mouseRelease(FJog->Btn_KEY_W, Qt::LeftButton);
    // The 10 % button has stayed down after the W press, so NUM3 also runs at a tenth: 50 and -50.
    QTest::mousePress(FJog->Btn_NUM3, Qt::LeftButton);
    EXPECT_EQ(Polled(), V({50, -50, 0, 0}));
    QTest::mouseRelease(FJog->Btn_NUM3, Qt::LeftButton);
    EXPECT_EQ(Polled(), V({0, 0, 0, 0}));

    const struct {
        QPushButton* button;
        V speeds;
    } rows[] = {
        {FJog->Btn_NUM9, {500, 500, 0, 0}},  {FJog->Btn_NUM8, {0, 500, 0, 0}},  {FJog->Btn_NUM6, {500, 0, 0, 0}},
        {FJog->Btn_NUM4, {-500, 0, 0, 0}},   {FJog->Btn_NUM2, {0, -500, 0, 0}}, {FJog->Btn_NUM1, {-500, -500, 0, 0}},
        {FJog->Btn_KEY_S, {0, 0, -1000, 0}}, {FJog->Btn_KEY_D, {0, 0, 0, 500}}, {FJog->Btn_KEY_A, {0, 0, 0, -500}},
    };
    // The button was left down by the steps above, and the table expects full speeds: 500, and
    // 1000 on M3.
    FJog->Btn_SlowSpeed->setChecked(false);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.button->objectName().toStdString());
        QTest::mousePress(r.button, Qt::LeftButton);
        EXPECT_EQ(Polled(), r.speeds);
        QTest::mouseRelease(r.button, Qt::LeftButton);
        EXPECT_EQ(Polled(), V({0, 0, 0, 0}));
    }
}

TEST_F(Jog, ScrollBarLabels)
{
    // The percentage is the bar value divided by ten with the fraction cut off, so 999 reads 99 %
    // and not 100 %.
    FJog->ScrollBar_M1->setValue(999);
    EXPECT_EQ(FJog->Label_M1Speed->text(), "99 %");
    FJog->ScrollBar_M4->setValue(15);
    EXPECT_EQ(FJog->Label_M4Speed->text(), "1 %");
    // The bar limits the value to its minimum of 10, so the label still has a whole percent to
    // show.
    FJog->ScrollBar_M4->setValue(5); // below the minimum
    EXPECT_EQ(FJog->ScrollBar_M4->value(), 10);
    EXPECT_EQ(FJog->Label_M4Speed->text(), "1 %");
    FJog->ScrollBar_M1->setValue(500);
    EXPECT_EQ(FJog->Label_M1Speed->text(), "50 %");
}

namespace {
class Preview : public StudioTest {
protected:
    void SetUp() override
    {
        StudioTest::SetUp();
        DeviceOf(EnvCore()).DevStatus = sDevStatus();
        DeviceOf(EnvCore()).AxisStatus = sAxisStatus();
        // Masks and buttons are cleared together: a click flips one bit of the mask, and the two
        // would disagree if only one of them were reset.
        FPreview->Masks = SimulationMasks();
        for (QPushButton* b : FPreview->Btn_IN)
            b->setChecked(false);
        for (QPushButton* b : FPreview->Btn_OUT)
            b->setChecked(false);
    }
    void TearDown() override
    {
        DeviceOf(EnvCore()).DevStatus = sDevStatus();
        DeviceOf(EnvCore()).AxisStatus = sAxisStatus();
        StudioTest::TearDown();
    }
    static QColor Brush(const char* lamp) { return FPreview->Lamp(QLatin1String(lamp))->brushColor(); }
    static QString Text(const char* label) { return FPreview->ReadOutLabel(QLatin1String(label))->text(); }
};

const QColor kGreen = ColorFromBGR(0x00FFA5);
const QColor kRedLamp(255, 0, 0);
const QColor kWhite(255, 255, 255);
} // namespace

TEST_F(Preview, LampsAndReadOuts)
{
    // The output bits run downwards: bit 7 of this byte lights OUT1, while OUT8 stays off.
    DeviceOf(EnvCore()).DevStatus.Bytes[41] = 0x80;
    DeviceOf(EnvCore()).DevStatus.Bytes[37] = 0x01;
    // The input bits run upwards from byte 37, so bit 3 of byte 39 is bit 19 of the field, which
    // lights IN20 and leaves IN19 off.
    DeviceOf(EnvCore()).DevStatus.Bytes[39] = 0x08;
    // The two bits set in this word light M2_EN and M3_DIR; the neighbouring drive lamps checked
    // below stay red.
    WriteU16LE(0x0210, DeviceOf(EnvCore()).DevStatus.Bytes + 3);
    // The analog inputs are shown in thousandths of the raw value with one decimal, so 4567 reads
    // 4.6 and 10000 reads 10.0.
    WriteU16LE(4567, DeviceOf(EnvCore()).DevStatus.Bytes + 45);
    WriteU16LE(10000, DeviceOf(EnvCore()).DevStatus.Bytes + 47);
    DeviceOf(EnvCore()).DevStatus.Bytes[0] = 0x04 | 0x08;
    WriteF32LE(-2500.0f, DeviceOf(EnvCore()).AxisStatus.Bytes + 1);
    DisconnectQuietly(EnvCore()->Link());
    // Calling the timer's handler draws at once, without waiting for the interval. The link is
    // down here, so the lamps below show the stored records even without a connection.
    FPreview->TimDisplayTimer();

    EXPECT_EQ(Brush("OUT1"), kGreen);
    for (const char* off : {"OUT2", "OUT5", "OUT8", "IN2", "IN19", "M1_EN", "M2_DIR", "M3_EN", "M4_CLK"})
        EXPECT_EQ(Brush(off), kRedLamp) << off;
    for (const char* on : {"IN1", "IN20", "M2_EN", "M3_DIR"})
        EXPECT_EQ(Brush(on), kGreen) << on;
    EXPECT_EQ(Brush("LED_PWR"), kWhite);
    EXPECT_EQ(Brush("LED_COM"), ColorFromBGR(0x00A5FF));
    EXPECT_EQ(Brush("LED_RUN"), kWhite);
    EXPECT_EQ(Brush("Shape_RunON"), QColor(0, 0, 0));
    EXPECT_EQ(Brush("Shape_RunOFF"), kWhite);
    EXPECT_EQ(Text("Label_AIn1"), "4.6");
    EXPECT_EQ(Text("Label_AIn2"), "10.0");
    EXPECT_EQ(Text("Label_VEL1"), "-2500.00");

    ConnectQuietly(EnvCore()->Link());
    // Nothing but the link has changed since the last tick, so the new colour of LED_PWR can only
    // come from the link state.
    FPreview->TimDisplayTimer();
    EXPECT_EQ(Brush("LED_PWR"), ColorFromBGR(0x32CD9A));
    DisconnectQuietly(EnvCore()->Link());
}

TEST_F(Preview, ProcessorLoadAbove100IsWrittenBack)
{
    DeviceOf(EnvCore()).DevStatus.Bytes[1] = 130;
    FPreview->TimDisplayTimer();
    EXPECT_EQ(FPreview->Progress_SystemLoad->value(), 100);
    // The limit is applied to the stored record and not just to the bar, so other readers of the
    // load also get 100 instead of 130.
    EXPECT_EQ(EnvCore()->Records().DevStatus.Load(), 100);
    DeviceOf(EnvCore()).DevStatus.Bytes[1] = 42;
    FPreview->TimDisplayTimer();
    EXPECT_EQ(FPreview->Progress_SystemLoad->value(), 42);
}

TEST_F(Preview, RefreshRunsWhateverTheLinkState)
{
    DisconnectQuietly(EnvCore()->Link());
    EXPECT_TRUE(FPreview->TimDisplay.isActive());
    EXPECT_EQ(FPreview->TimDisplay.interval(), 50);
    // The handler is not called in this test: bit 1 has to reach the IN2 lamp through the window's
    // own timer, with the link down.
    DeviceOf(EnvCore()).DevStatus.Bytes[37] = 0x02;
    ASSERT_TRUE(WaitUntil([] { return FPreview->Lamp("IN2")->brushColor() == kGreen; }, 2000));
}

// A tick draws whatever changed since the one before: the records, the link, the number of
// decimals and the separator, each alone; the hidden window keeps up and shows it all when opened.
TEST_F(Preview, EachChangeReachesTheHiddenWindowAndShowsWhenOpened)
{
    // The decimals and the locale are shared with the rest of the program, so both are kept here
    // and put back later.
    const int savedDecimals = FMain->DecimalPoint();
    const QLocale savedLocale = UserLocale();
    FPreview->hide();
    FMain->SetDecimalPoint(2);
    DisconnectQuietly(EnvCore()->Link());
    WriteF32LE(12.7f, DeviceOf(EnvCore()).AxisStatus.Bytes + 1);
    FPreview->TimDisplayTimer();
    EXPECT_EQ(Text("Label_VEL1"), "12.70");
    // A tick with nothing changed must leave the text as it was.
    FPreview->TimDisplayTimer();
    EXPECT_EQ(Text("Label_VEL1"), "12.70");

    // The record keeps its 12.7 and only the format changes. A redraw that looked at the records
    // alone would miss this; with no decimals the value rounds to 13.
    FMain->SetDecimalPoint(0);
    FPreview->TimDisplayTimer();
    EXPECT_EQ(Text("Label_VEL1"), "13");
    FMain->SetDecimalPoint(2);
    SetUserLocale(QLocale(QLocale::Polish, QLocale::Poland));
    FPreview->TimDisplayTimer();
    // The locale goes back before the check. The text was already drawn with the comma, and it
    // takes the following tick to bring the point back.
    SetUserLocale(savedLocale);
    EXPECT_EQ(Text("Label_VEL1"), "12,70");
    FPreview->TimDisplayTimer();
    EXPECT_EQ(Text("Label_VEL1"), "12.70");

    ConnectQuietly(EnvCore()->Link());
    FPreview->TimDisplayTimer();
    EXPECT_EQ(Brush("LED_PWR"), ColorFromBGR(0x32CD9A));
    DisconnectQuietly(EnvCore()->Link());
    FPreview->TimDisplayTimer();
    EXPECT_EQ(Brush("LED_PWR"), kWhite);

    // The window's own timer brings a new input and a new load while it is hidden.
    ASSERT_TRUE(FPreview->TimDisplay.isActive());
    DeviceOf(EnvCore()).DevStatus.Bytes[37] = 0x02;
    DeviceOf(EnvCore()).DevStatus.Bytes[1] = 37;
    ASSERT_TRUE(WaitUntil([] { return Brush("IN2") == kGreen; }, 2000));
    EXPECT_TRUE(WaitUntil([] { return FPreview->Progress_SystemLoad->value() == 37; }, 2000));
    FPreview->show();
    EXPECT_TRUE(WaitUntil([] { return FPreview->isVisible(); }, 2000));
    EXPECT_EQ(Brush("IN2"), kGreen);
    EXPECT_EQ(Brush("IN1"), kRedLamp);
    EXPECT_EQ(Text("Label_VEL1"), "12.70");
    FPreview->hide();
    FMain->SetDecimalPoint(savedDecimals);
}

TEST_F(Preview, SimulationButtonsSendTheWholeMask)
{
    // After the command byte comes the whole mask, low byte first, with the button's index as the
    // bit number. The rows build on each other: IN 3 gives 08, IN 19 adds 08 in the third byte,
    // and IN 3 again clears its bit. Inputs (8C) and outputs (8D) keep separate masks, so OUT 0
    // after OUT 7 gives 81.
    const struct {
        QPushButton* button;
        const char* sent;
    } clicks[] = {
        {FPreview->Btn_IN[3], "8C 08 00 00 00"},  {FPreview->Btn_OUT[7], "8D 80 00 00 00"},
        {FPreview->Btn_IN[19], "8C 08 00 08 00"}, {FPreview->Btn_IN[3], "8C 00 00 08 00"},
        {FPreview->Btn_OUT[0], "8D 81 00 00 00"},
    };
    for (const auto& c : clicks) {
        sent.clear();
        c.button->click();
        // Stops the test here if nothing was sent, since the lines below read the first entry.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(ToHex(reinterpret_cast<const uint8_t*>(sent[0].payload.constData()), int(sent[0].payload.size())),
                  c.sent);
        EXPECT_TRUE(sent[0].wait);
    }
    // The simulation buttons are numbered from 0, unlike the lamps, where bit 0 is IN1.
    EXPECT_EQ(FPreview->Btn_IN[3]->objectName(), "Btn_IN3");
    EXPECT_EQ(FPreview->Btn_OUT[7]->objectName(), "Btn_OUT7");
    // IN 19 was clicked once and stays down, while IN 3 was clicked twice and is up again,
    // matching the last input mask sent.
    EXPECT_TRUE(FPreview->Btn_IN[19]->isChecked());
    EXPECT_FALSE(FPreview->Btn_IN[3]->isChecked());
}

// The manual control page and the drive status display on the main window.
#include "tests/support/studiocore_access.h"
#include "common/byteorder.h"
#include "common/userlocale.h"
#include "platform/colors.h"
#include "controller/device/devstatus.h"
#include "controller/device/params.h"
#include "tests/studio/windows/studio_fixture.h"
#include "tests/support/controls.h"
#include "tests/support/quiet_link.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <limits>

namespace {
// The colour expected for a blinking error field and for the "Program ERROR" panel.
const QColor kErrorRed(255, 0, 0);
// The literals passed to ColorFromBGR have blue in the high byte and red in the low one, so
// 0x00A5FF is red 255, green 165, blue 0. Read as RGB it would be a blue.
const QColor kOrange = ColorFromBGR(0x00A5FF);
const QColor kCream = ColorFromBGR(0xF0FBFF);

// Fixture for tests that work the widgets of FMain directly. Button tests look at what was
// captured in sent and boxes; display tests write raw bytes into the device records and call
// DisplayDataTimer by hand, so the display changes at known points and no real timer period
// matters.
class ManualPage : public StudioTest {
protected:
    void SetUp() override
    {
        StudioTest::SetUp();
        // No drive is selected at the start, so a test that needs one must call Select itself; the
        // "no drive chosen" test relies on this empty selection.
        Select(false, 0);
        Control<QCheckBox>(FMain, "Cb_SetSpeedAbs")->setChecked(false);
        Control<QCheckBox>(FMain, "Cb_SetPosABS")->setChecked(false);
        // Both records start value-initialized, so bytes a test does not write do not carry
        // readings from an earlier test.
        DeviceOf(EnvCore()).DevStatus = sDevStatus();
        DeviceOf(EnvCore()).AxisStatus = sAxisStatus();
        // The expected texts such as "12.35" and "5.00" depend on two decimals, and one test
        // changes the setting to 0.
        FMain->SetDecimalPoint(2);
    }
    void TearDown() override
    {
        // The emergency stop test has already taken the link down itself, so the link is
        // disconnected here only if it is still online.
        if (EnvCore()->Link().Status().online)
            DisconnectQuietly(EnvCore()->Link());
        Select(false, 0);
        // Tests can end with the manual buttons locked, as the emergency stop test does; click()
        // on a disabled button does nothing, so a lock left on would make later button tests fail.
        FMain->ManualControlLock(false);
        DeviceOf(EnvCore()).DevStatus = sDevStatus();
        DeviceOf(EnvCore()).AxisStatus = sAxisStatus();
        StudioTest::TearDown();
    }

    // Checks "All" and the drive boxes of the mask as a user clicks them.
    void Select(bool all, uint8_t mask)
    {
        // Array index i stands for drive i + 1 and for bit i of the mask, the same order the sent
        // mask byte uses.
        QCheckBox* drives[] = {Control<QCheckBox>(FMain, "Cb_SetToM1"), Control<QCheckBox>(FMain, "Cb_SetToM2"),
                               Control<QCheckBox>(FMain, "Cb_SetToM3"), Control<QCheckBox>(FMain, "Cb_SetToM4")};
        // Mask 0x06 checks M2 and M3 and clears M1 and M4. setChecked also works on a disabled
        // box, so the mask is applied even while "All" has greyed the boxes.
        for (int i = 0; i < 4; ++i)
            drives[i]->setChecked(mask & (1 << i));
        // click() toggles, so it may only run when the state differs from the wanted one. It is
        // used instead of setChecked so that the clicked signal is emitted as for a user.
        if (Control<QCheckBox>(FMain, "Cb_SetToM1234")->isChecked() != all)
            Control<QCheckBox>(FMain, "Cb_SetToM1234")->click();
    }

    // Gives the whole last payload as hex text, whatever its length: two bytes for a plain
    // command, 63 for one that carries values. With nothing sent it returns an empty string
    // instead of reading sent.back(), so a comparison fails without a crash.
    QString LastSent() const
    {
        return sent.empty() ? QString() : ToHex(Bytes(sent.back()), int(sent.back().payload.size()));
    }
    // The pointer refers to the payload's own storage, so it is valid only while that entry of
    // sent exists unchanged.
    static const uint8_t* Bytes(const Sent& s) { return reinterpret_cast<const uint8_t*>(s.payload.constData()); }

    // Needed before DisplayDataTimer is expected to show records: without a link the drive fields
    // and the lock keep their last state.
    void Connected() { ConnectQuietly(EnvCore()->Link()); }

    // Writes one drive's nine-byte slot: the status byte, then speed and position as little-endian
    // floats. For axis 2 the slot starts at byte 18, with speed at 19 to 22 and position at 23 to
    // 26. The axis must be 0 to 3.
    void SetAxis(int axis, uint8_t status, float speed, float position)
    {
        DeviceOf(EnvCore()).AxisStatus.Bytes[9 * axis] = status;
        WriteF32LE(speed, DeviceOf(EnvCore()).AxisStatus.Bytes + 9 * axis + 1);
        WriteF32LE(position, DeviceOf(EnvCore()).AxisStatus.Bytes + 9 * axis + 5);
    }

    // The axis counts from 0, so 0 gives the M1 field; the index is not checked and must stay
    // below 4.
    QLineEdit* StatusField(int axis) const
    {
        QLineEdit* f[] = {Control<QLineEdit>(FMain, "Disp_M1status"), Control<QLineEdit>(FMain, "Disp_M2status"),
                          Control<QLineEdit>(FMain, "Disp_M3status"), Control<QLineEdit>(FMain, "Disp_M4status")};
        return f[axis];
    }

private:
};
} // namespace

// The payload is the command code followed by the drive mask. The last row shows that "All" wins
// over the single boxes: with only M2 checked (0x02) the mask sent is still 0F.
TEST_F(ManualPage, CommandButtonsSendTheirCodeAndMask)
{
    const struct {
        QPushButton* button;
        bool all;
        uint8_t mask;
        const char* sent;
    } rows[] = {
        {Control<QPushButton>(FMain, "Btn_EnableON"), false, 0x06, "94 06"},
        {Control<QPushButton>(FMain, "Btn_EnableOFF"), false, 0x01, "95 01"},
        {Control<QPushButton>(FMain, "Btn_MSTOP"), false, 0x08, "96 08"},
        {Control<QPushButton>(FMain, "Btn_PosReset"), false, 0x0F, "97 0F"},
        {Control<QPushButton>(FMain, "Btn_EnableON"), true, 0x00, "94 0F"},
        {Control<QPushButton>(FMain, "Btn_MSTOP"), true, 0x02, "96 0F"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.sent);
        // Emptied for every row, since the size check below demands exactly one send per click.
        sent.clear();
        Select(r.all, r.mask);
        r.button->click();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(LastSent(), r.sent);
        EXPECT_TRUE(sent.back().wait);
    }
    EXPECT_TRUE(boxes.empty());
}

// 0x05 is M1 and M3. "All" must override these checks without altering them, so switching it off
// brings back 0x05 and not 0x0F or 0.
TEST_F(ManualPage, AllGreysTheDriveBoxesAndKeepsTheirChecks)
{
    Select(false, 0x05);
    Control<QCheckBox>(FMain, "Cb_SetToM1234")->click();
    for (QCheckBox* b : {Control<QCheckBox>(FMain, "Cb_SetToM1"), Control<QCheckBox>(FMain, "Cb_SetToM2"),
                         Control<QCheckBox>(FMain, "Cb_SetToM3"), Control<QCheckBox>(FMain, "Cb_SetToM4")})
        EXPECT_FALSE(b->isEnabled());
    EXPECT_EQ(FMain->SelectedAxes(), 0x0F);
    Control<QCheckBox>(FMain, "Cb_SetToM1234")->click();
    for (QCheckBox* b : {Control<QCheckBox>(FMain, "Cb_SetToM1"), Control<QCheckBox>(FMain, "Cb_SetToM2"),
                         Control<QCheckBox>(FMain, "Cb_SetToM3"), Control<QCheckBox>(FMain, "Cb_SetToM4")})
        EXPECT_TRUE(b->isEnabled());
    EXPECT_EQ(FMain->SelectedAxes(), 0x05);
}

TEST_F(ManualPage, SetButtonsSendTheValueAsAFloat)
{
    // The rows fix how the check boxes choose the code: Cb_SetPosABS checked goes with 99 and
    // unchecked with 9A, while Cb_SetSpeedAbs checked goes with 9C and unchecked with 9B. Home is
    // 9D. Values are little-endian floats: 250 is 0x437A0000, sent as 00 00 7A 43. A comma is
    // accepted as decimal separator and rewritten, "-1,5" to "-1.5", and values beyond 99999
    // either way are cut to that limit, in the edit as well as in the payload.
    const struct {
        QPushButton* button;
        QLineEdit* edit;
        bool speedRel, posRel;
        const char* text;
        const char* head;  // code, mask, float; the other 57 bytes are 0
        const char* shown; // the edit afterwards
        bool clamped;
    } rows[] = {
        {Control<QPushButton>(FMain, "Btn_SetPos1"), Control<QLineEdit>(FMain, "Edit_Pos1"), false, true, "250",
         "99 03 00 00 7A 43", "250", false},
        {Control<QPushButton>(FMain, "Btn_SetPos1"), Control<QLineEdit>(FMain, "Edit_Pos1"), false, false, "250",
         "9A 03 00 00 7A 43", "250", false},
        {Control<QPushButton>(FMain, "Btn_SetPos2"), Control<QLineEdit>(FMain, "Edit_Pos2"), true, false, "-1,5",
         "9A 03 00 00 C0 BF", "-1.5", false},
        {Control<QPushButton>(FMain, "Btn_SetSpeed1"), Control<QLineEdit>(FMain, "Edit_Speed1"), false, true, "123456",
         "9B 03 80 4F C3 47", "99999", true},
        {Control<QPushButton>(FMain, "Btn_SetSpeed2"), Control<QLineEdit>(FMain, "Edit_Speed2"), true, false, "-2.5",
         "9C 03 00 00 20 C0", "-2.5", false},
        {Control<QPushButton>(FMain, "Btn_SetSpeed2"), Control<QLineEdit>(FMain, "Edit_Speed2"), true, false, "-100000",
         "9C 03 80 4F C3 C7", "-99999", true},
        {Control<QPushButton>(FMain, "Btn_SetHome"), Control<QLineEdit>(FMain, "Edit_Home"), true, true, "10",
         "9D 03 00 00 20 41", "10", false},
    };
    // M1 and M2, which is the 03 in the second byte of every expected head.
    Select(false, 0x03);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.head);
        sent.clear();
        Control<QCheckBox>(FMain, "Cb_SetSpeedAbs")->setChecked(r.speedRel);
        Control<QCheckBox>(FMain, "Cb_SetPosABS")->setChecked(r.posRel);
        r.edit->setText(QLatin1String(r.text));
        r.button->click();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_TRUE(sent.back().wait);
        const auto expected = Payload(Hex(r.head));
        // Comparing all 63 bytes also proves that nothing but zeros follows the float.
        EXPECT_EQ(LastSent(), ToHex(expected.data(), 63));
        EXPECT_EQ(r.edit->text(), QLatin1String(r.shown));
        // Compares two conditions, so it fails both when a clamped edit is not orange and when an
        // edit that was within range is.
        EXPECT_EQ(WidgetColor(r.edit) == kOrange, r.clamped);
    }
    EXPECT_TRUE(boxes.empty());
}

// Unlike an out-of-range number, which is clamped and sent, text that cannot be read stops the
// command, raises one message box and gives the edit its own error colour, not the orange of a
// clamped value.
TEST_F(ManualPage, TextThatIsNoNumberSendsNothing)
{
    Select(false, 0x01);
    Control<QLineEdit>(FMain, "Edit_Pos1")->setText("abc");
    Control<QPushButton>(FMain, "Btn_SetPos1")->click();
    EXPECT_TRUE(sent.empty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(WidgetColor(Control<QLineEdit>(FMain, "Edit_Pos1")), ColorFromBGR(0x667CFD));
    // Leaves a readable number in the edit instead of the bad text.
    Control<QLineEdit>(FMain, "Edit_Pos1")->setText("1");
}

TEST_F(ManualPage, RampCarriesTheSameValuesForEveryDrive)
{
    Select(false, 0x01);
    Control<QLineEdit>(FMain, "Edit_currVdest")->setText("2");
    Control<QLineEdit>(FMain, "Edit_currAcc")->setText("5");
    Control<QLineEdit>(FMain, "Edit_currDec")->setText("5");
    Control<QPushButton>(FMain, "Btn_SetRampParam")->click();
    ASSERT_EQ(sent.size(), 1u);
    // Code and mask are followed by four groups of three floats, destination speed, acceleration
    // and deceleration, here 2, 5 and 5. All four groups are filled although the mask names only
    // M1. That makes 2 + 12 * 4 = 50 bytes, and the comparison over 63 covers the zeros behind
    // them.
    const auto expected = Payload(Hex("98 01 00000040 0000A040 0000A040 00000040 0000A040 0000A040 "
                                      "00000040 0000A040 0000A040 00000040 0000A040 0000A040"));
    EXPECT_EQ(LastSent(), ToHex(expected.data(), 63));
    EXPECT_TRUE(sent.back().wait);

    // Each of the three is read and marked; one that is no number stops the command.
    sent.clear();
    // The unreadable text is put in the middle on purpose: the third edit still turns orange,
    // which shows that reading goes on after the failure, and the whole command raises just one
    // box.
    Control<QLineEdit>(FMain, "Edit_currVdest")->setText("2000000");
    Control<QLineEdit>(FMain, "Edit_currAcc")->setText("x");
    Control<QLineEdit>(FMain, "Edit_currDec")->setText("-1e7");
    Control<QPushButton>(FMain, "Btn_SetRampParam")->click();
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(WidgetColor(Control<QLineEdit>(FMain, "Edit_currVdest")), kOrange);
    EXPECT_EQ(WidgetColor(Control<QLineEdit>(FMain, "Edit_currDec")), kOrange);
    // Puts readable values back into the three edits, which the steps above left out of range or
    // unreadable.
    Control<QLineEdit>(FMain, "Edit_currVdest")->setText("2");
    Control<QLineEdit>(FMain, "Edit_currAcc")->setText("5");
    Control<QLineEdit>(FMain, "Edit_currDec")->setText("5");
}

// Relies on SetUp having cleared the selection. The ramp button has a wording of its own, "to set"
// instead of "to control".
TEST_F(ManualPage, NoDriveChosenHighlightsTheSelectionAndSaysSo)
{
    const struct {
        QPushButton* button;
        const char* text;
    } rows[] = {
        {Control<QPushButton>(FMain, "Btn_EnableON"), "Do not select any drive to control."},
        {Control<QPushButton>(FMain, "Btn_SetSpeed1"), "Do not select any drive to control."},
        {Control<QPushButton>(FMain, "Btn_SetRampParam"), "Do not select any drive to set."},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        // Each click must raise its own single box, so the one from the row before is removed
        // first.
        boxes.clear();
        r.button->click();
        EXPECT_TRUE(sent.empty());
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, QLatin1String(r.text));
        EXPECT_EQ(boxes[0].caption, "Controll");
        EXPECT_EQ(boxes[0].icon(), unsigned(MB_ICONINFORMATION));
        EXPECT_EQ(WidgetColor(Control<QGroupBox>(FMain, "GroupBox_Mchoose")), kCream);
        // The mouse passing over the selection takes the highlight away.
        QTest::mouseMove(Control<QGroupBox>(FMain, "GroupBox_Mchoose"));
        // The Enter event is sent directly, so the check does not hinge on mouseMove producing
        // one. Losing the highlight here also means that the next row's cream colour must come
        // from its own click.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(Control<QGroupBox>(FMain, "GroupBox_Mchoose"), &enter);
        EXPECT_NE(WidgetColor(Control<QGroupBox>(FMain, "GroupBox_Mchoose")), kCream);
    }
}

TEST_F(ManualPage, EmergencyStopWithoutLinkSaysSoInRed)
{
    // No controller on the USB link: the STOP cannot leave, and the user is told.
    DisconnectQuietly(EnvCore()->Link());
    // With the manual controls locked, as while a program runs, the emergency button must still be
    // enabled and react to a click.
    FMain->ManualControlLock(true);
    EXPECT_TRUE(Control<QPushButton>(FMain, "Btn_EmergencySTOP")->isEnabled());
    Control<QPushButton>(FMain, "Btn_EmergencySTOP")->click();
    EXPECT_TRUE(sent.empty());
    // The failure is reported in the status line only; a message box would count as an error here.
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(Status().contains("The STOP did not reach the controller")) << Status().toStdString();
    EXPECT_EQ(Control<QLabel>(FMain, "Label_Status")->palette().color(QPalette::WindowText), QColor(Qt::red));
    // It stays: the status timer does not take it away.
    EXPECT_FALSE(Control<QTimer>(FMain, "TimerStatusOff")->isActive());
}

TEST_F(ManualPage, LockWhileAProgramRuns)
{
    Connected();
    QPushButton* locked[] = {
        Control<QPushButton>(FMain, "Btn_MSTOP"),       Control<QPushButton>(FMain, "Btn_EnableON"),
        Control<QPushButton>(FMain, "Btn_EnableOFF"),   Control<QPushButton>(FMain, "Btn_PosReset"),
        Control<QPushButton>(FMain, "Btn_JogCtrl"),     Control<QPushButton>(FMain, "Btn_SetSpeed1"),
        Control<QPushButton>(FMain, "Btn_SetSpeed2"),   Control<QPushButton>(FMain, "Btn_SetPos1"),
        Control<QPushButton>(FMain, "Btn_SetPos2"),     Control<QPushButton>(FMain, "Btn_SetHome"),
        Control<QPushButton>(FMain, "Btn_SetRampParam")};
    // State 1 locks; 2, 3 and 0 release. State 1 comes back before each of them, so every release
    // is tested from a locked page.
    const struct {
        uint8_t state;
        bool locked;
    } steps[] = {{1, true}, {2, false}, {1, true}, {3, false}, {1, true}, {0, false}};
    for (const auto& s : steps) {
        // Byte 57 of the device status holds the program state, the same byte that drives the
        // program panel.
        DeviceOf(EnvCore()).DevStatus.Bytes[57] = s.state;
        FMain->DisplayDataTimer();
        for (QPushButton* b : locked)
            EXPECT_EQ(b->isEnabled(), !s.locked) << b->objectName().toStdString() << " state " << int(s.state);
        EXPECT_EQ(Control<QLabel>(FMain, "Label_ManualControlBlocked")->isHidden(), !s.locked);
        // The lock covers only the command buttons: the emergency stop, the drive selection and
        // the value edits stay usable.
        EXPECT_TRUE(Control<QPushButton>(FMain, "Btn_EmergencySTOP")->isEnabled());
        EXPECT_TRUE(Control<QCheckBox>(FMain, "Cb_SetToM1")->isEnabled());
        EXPECT_TRUE(Control<QLineEdit>(FMain, "Edit_Speed1")->isEnabled());
    }

    // Not connected, or another page: the lock keeps its last state.
    DeviceOf(EnvCore()).DevStatus.Bytes[57] = 1;
    // Locks the page while it is visible and connected. State 0, written next, would release it,
    // so a button that stays disabled proves that the tick was ignored on the other page and,
    // further down, without a link.
    FMain->DisplayDataTimer();
    DeviceOf(EnvCore()).DevStatus.Bytes[57] = 0;
    Control<QTabWidget>(FMain, "PageControl1")->setCurrentWidget(Control<QWidget>(FMain, "Page_Config"));
    FMain->DisplayDataTimer();
    EXPECT_FALSE(Control<QPushButton>(FMain, "Btn_EnableON")->isEnabled());
    Control<QTabWidget>(FMain, "PageControl1")->setCurrentWidget(Control<QWidget>(FMain, "Page_Control"));
    SilenceQuietly(EnvCore()->Link());
    FMain->DisplayDataTimer();
    EXPECT_FALSE(Control<QPushButton>(FMain, "Btn_EnableON")->isEnabled());
    // With the link heard again and the manual page in front, the same state 0 finally releases
    // the buttons, so the two refusals above were due to page and link.
    HearQuietly(EnvCore()->Link());
    FMain->DisplayDataTimer();
    EXPECT_TRUE(Control<QPushButton>(FMain, "Btn_EnableON")->isEnabled());
}

TEST_F(ManualPage, StatusTextsAndColours)
{
    Connected();
    // Codes 5 and 7 are not listed because they are the blinking errors, which have their own
    // test. Code 10 must stay the last row: the check after the loop expects its "Limit R" to
    // remain in the field.
    const struct {
        uint8_t code;
        const char* text;
        uint32_t color;
    } rows[] = {
        {0, "Off", 0xD3D3D3},
        {1, "On", 0x00A5FF},
        {2, "Velocity mode ", 0x00FFA5},
        {3, "Position mode", 0x00FFA5},
        {4, "Position reached", 0xE6D8AD},
        {6, "Homing", 0x00FFA5},
        {8, "Position correction", 0x00A5FF},
        {9, "Limit L", 0x00A5FF},
        {10, "Limit R", 0x00A5FF},
    };
    // All four drives get the same code, so each row checks every status field at once.
    for (const auto& r : rows) {
        for (int axis = 0; axis < 4; ++axis)
            SetAxis(axis, r.code, 0, 0);
        FMain->DisplayDataTimer();
        for (int axis = 0; axis < 4; ++axis) {
            EXPECT_EQ(StatusField(axis)->text(), QLatin1String(r.text)) << int(r.code);
            EXPECT_EQ(WidgetColor(StatusField(axis)), ColorFromBGR(r.color)) << int(r.code);
        }
    }
    // A code the display does not know leaves the field as it was.
    SetAxis(2, 11, 0, 0);
    FMain->DisplayDataTimer();
    EXPECT_EQ(StatusField(2)->text(), "Limit R");
    EXPECT_EQ(WidgetColor(StatusField(2)), ColorFromBGR(0x00A5FF));
}

TEST_F(ManualPage, ErrorFieldsBlinkEachOnItsOwn)
{
    Connected();
    // The other blink colour is the palette's normal edit background.
    const QColor window = QPalette().color(QPalette::Base);
    // Runs with one, two and four drives in error. If the drives shared one blink counter, the
    // rhythm would change with their number; the same pattern is expected in each round.
    for (int inError : {1, 2, 4}) {
        SCOPED_TRACE(inError);
        for (int axis = 0; axis < 4; ++axis)
            SetAxis(axis, 4, 0, 0); // position reached: light blue, an OK colour
        // Draws the OK state first, so each round starts from light blue and the blinking has to
        // begin again with red.
        FMain->DisplayDataTimer();
        for (int axis = 0; axis < inError; ++axis)
            SetAxis(axis, axis % 2 ? 7 : 5, 0, 0);
        std::vector<std::string> seen(4);
        // A colour lasts two ticks, so eight ticks cover two full red and window cycles. Each tick
        // adds one letter per drive: R for red, w for the window colour, ? for anything else.
        for (int tick = 0; tick < 8; ++tick) {
            FMain->DisplayDataTimer();
            for (int axis = 0; axis < 4; ++axis) {
                const QColor c = WidgetColor(StatusField(axis));
                seen[axis] += c == kErrorRed ? 'R' : c == window ? 'w' : '?';
            }
        }
        for (int axis = 0; axis < 4; ++axis) {
            if (axis < inError) {
                // Red from the first tick, never the colour of the state before, both colours in turn.
                EXPECT_EQ(seen[axis], "RRwwRRww") << "M" << axis + 1;
                EXPECT_EQ(StatusField(axis)->text(), axis % 2 ? "Overload" : "Position error");
            } else {
                EXPECT_EQ(seen[axis], "????????") << "M" << axis + 1; // still light blue
            }
        }
    }
}

TEST_F(ManualPage, SpeedsPositionsAndEncodersFollowTheRecords)
{
    Connected();
    // Expected with two decimals set: 12345.6 is shown as "12346" without decimals, -1234.56 keeps
    // both, -1234.5 appears as "-1234.5" and 12.3456 is rounded to "12.35". NaN and the infinities
    // become words.
    SetAxis(0, 2, 12345.6f, -12345.6f);
    SetAxis(1, 2, -1234.56f, -1234.5f);
    SetAxis(2, 2, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity());
    SetAxis(3, 2, 12.3456f, 0.0f);
    // The encoder positions are four consecutive floats from byte 21, so the fourth lies at 21 + 3
    // * 4 = 33.
    WriteF32LE(1.5f, DeviceOf(EnvCore()).DevStatus.Bytes + 21);
    WriteF32LE(-std::numeric_limits<float>::infinity(), DeviceOf(EnvCore()).DevStatus.Bytes + 33);
    FMain->DisplayDataTimer();
    EXPECT_EQ(Control<QLineEdit>(FMain, "Disp_M1speed")->text(), "12346");
    EXPECT_EQ(Control<QLineEdit>(FMain, "Disp_M1pos")->text(), "-12346");
    EXPECT_EQ(Control<QLineEdit>(FMain, "Disp_M2speed")->text(), "-1234.56");
    EXPECT_EQ(Control<QLineEdit>(FMain, "Disp_M2pos")->text(), "-1234.5");
    EXPECT_EQ(Control<QLineEdit>(FMain, "Disp_M3speed")->text(), "NAN");
    EXPECT_EQ(Control<QLineEdit>(FMain, "Disp_M3pos")->text(), "INF");
    EXPECT_EQ(Control<QLineEdit>(FMain, "Disp_M4speed")->text(), "12.35");
    EXPECT_EQ(Control<QLineEdit>(FMain, "Edit_Xenc1")->text(), "1.50");
    EXPECT_EQ(Control<QLineEdit>(FMain, "Edit_Xenc4")->text(), "-INF");

    // Without decimals the value is rounded, not cut: 12.7 becomes "13".
    FMain->SetDecimalPoint(0);
    SetAxis(3, 2, 12.7f, 0.0f);
    FMain->DisplayDataTimer();
    EXPECT_EQ(Control<QLineEdit>(FMain, "Disp_M4speed")->text(), "13");

    // The user's decimal separator.
    const QLocale old = UserLocale();
    SetUserLocale(QLocale(QLocale::Polish, QLocale::Poland));
    // Needed again because the step before set the decimals to 0.
    FMain->SetDecimalPoint(2);
    FMain->DisplayDataTimer();
    // The locale is put back before the check; the field already holds the text drawn with the
    // Polish one.
    SetUserLocale(old);
    EXPECT_EQ(Control<QLineEdit>(FMain, "Disp_M2speed")->text(), "-1234,56");
}

TEST_F(ManualPage, ProgramPanelAndTheDisconnectedDisplay)
{
    Connected();
    Control<QTabWidget>(FMain, "PageControl1")->setCurrentWidget(Control<QWidget>(FMain, "Page_Program"));
    const struct {
        uint8_t state;
        const char* text;
        QColor color;
    } rows[] = {
        {0, "Program OFF", ColorFromBGR(0xD3D3D3)},
        {1, "Program ON", ColorFromBGR(0x32CD9A)},
        {2, "Program PAUSE", ColorFromBGR(0x00A5FF)},
        {3, "Program ERROR", kErrorRed},
    };
    for (const auto& r : rows) {
        DeviceOf(EnvCore()).DevStatus.Bytes[57] = r.state;
        FMain->DisplayDataTimer();
        EXPECT_EQ(Control<QLabel>(FMain, "Disp_ProgramStatus")->text(), QLatin1String(r.text));
        EXPECT_EQ(WidgetColor(Control<QLabel>(FMain, "Disp_ProgramStatus")), r.color);
    }
    // A state outside 0 to 3 is expected to read as an error too.
    DeviceOf(EnvCore()).DevStatus.Bytes[57] = 9;
    FMain->DisplayDataTimer();
    EXPECT_EQ(Control<QLabel>(FMain, "Disp_ProgramStatus")->text(), "Program ERROR");

    // Not connected: "----" on light grey; the drive fields keep their values.
    Control<QTabWidget>(FMain, "PageControl1")->setCurrentWidget(Control<QWidget>(FMain, "Page_Control"));
    SetAxis(0, 1, 5.0f, 6.0f);
    // Draws "On" and "5.00" while the link is up. These are the values that must survive once it
    // is silent, although the record then changes to status 0 and speed 7.
    FMain->DisplayDataTimer();
    SilenceQuietly(EnvCore()->Link());
    SetAxis(0, 0, 7.0f, 8.0f);
    FMain->DisplayDataTimer();
    // The program label is reset even though the manual page is in front, while the drive fields
    // are left alone.
    EXPECT_EQ(Control<QLabel>(FMain, "Disp_ProgramStatus")->text(), "----");
    EXPECT_EQ(WidgetColor(Control<QLabel>(FMain, "Disp_ProgramStatus")), ColorFromBGR(0xD3D3D3));
    EXPECT_EQ(Control<QLineEdit>(FMain, "Disp_M1status")->text(), "On");
    EXPECT_EQ(Control<QLineEdit>(FMain, "Disp_M1speed")->text(), "5.00");
}

// Runs without connecting, as the captions depend on the drive parameters and the language, not on
// live status.
TEST_F(ManualPage, UnitCaptionsFollowTheDrivesUnits)
{
    // Index 1 is drive M2, and entry 0 of its parameters is the unit; the speed caption adds "/s"
    // to it.
    DeviceOf(EnvCore()).AxisParams[1][0].Value = QStringLiteral("mm");
    FMain->UpdateUnitLabels();
    EXPECT_EQ(Control<QLabel>(FMain, "Label_M2_JednostkiPredkosc")->text(), "Velocity [mm/s]");
    EXPECT_EQ(Control<QLabel>(FMain, "Label_M2_JednostkiPozycja")->text(), "Position [mm]");
    EXPECT_EQ(Control<QLabel>(FMain, "Label_M2_JednostkiEnkoder")->text(), "Encoder [mm]");

    // Polish, and again when the manual page becomes active.
    DeviceOf(EnvCore()).AxisParams[1][0].Value = QStringLiteral("obr");
    FMain->siLang1.SetActiveLanguage(1, FMain);
    // Goes to another page first, since selecting the page that is already current emits no change
    // signal and would refresh nothing.
    Control<QTabWidget>(FMain, "PageControl1")->setCurrentWidget(Control<QWidget>(FMain, "Page_Config"));
    Control<QTabWidget>(FMain, "PageControl1")->setCurrentWidget(Control<QWidget>(FMain, "Page_Control"));
    EXPECT_EQ(Control<QLabel>(FMain, "Label_M2_JednostkiPredkosc")->text(), QStringLiteral("Prędkość [obr/s]"));
    EXPECT_EQ(Control<QLabel>(FMain, "Label_M2_JednostkiPozycja")->text(), "Pozycja [obr]");
    // Returns the window to English, which the texts expected by the other tests need.
    FMain->siLang1.SetActiveLanguage(2, FMain);
}

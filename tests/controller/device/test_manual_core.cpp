// Manual control, the drive status display, the jog key map and the I/O preview without
// their windows.
#include "common/byteorder.h"
#include "controller/device/commands.h"
#include "controller/device/devstatus.h"
#include "controller/device/drivestatus.h"
#include "controller/device/iopreview.h"
#include "controller/device/jogkeys.h"
#include "controller/device/manualcommands.h"
#include "tests/controller/device/bytes.h"

#include <array>
#include <gtest/gtest.h>
#include <limits>
#include <map>

// Bit n of the mask stands for drives[n], so M2 and M3 give 0x02 | 0x04 = 0x06. With "All" the
// mask is 0x0F and the single boxes are not consulted.
TEST(ManualCommands, SelectionMask)
{
    const struct {
        bool all;
        bool drives[4];
        uint8_t mask;
    } rows[] = {
        {false, {false, false, false, false}, 0x00}, {false, {true, false, false, false}, 0x01},
        {false, {false, true, true, false}, 0x06},   {false, {true, true, true, true}, 0x0F},
        {true, {false, false, false, false}, 0x0F}, // "All" wins whatever the drive boxes hold
        {true, {false, true, false, false}, 0x0F},   {false, {false, false, false, true}, 0x08},
    };
    for (const auto& r : rows)
        EXPECT_EQ(SelectedAxisMask(r.all, r.drives), r.mask);
}

namespace {
// The code a drive or set button sends; 0 when the name is no such button.
uint8_t DriveCodeOf(const char* button)
{
    // Left uninitialised on purpose: it is read only when the lookup returned true, and the
    // conditional operator keeps to that order.
    DriveCommand command;
    return DriveCommandOf(QLatin1String(button), command) ? CommandCode(command) : 0;
}

// The code a set button sends under the given check boxes, or 0 for a name that is no set button.
// It follows the same pattern as DriveCodeOf.
uint8_t SetCodeOf(const char* button, bool speedRelative, bool positionRelative)
{
    SetCommand command;
    return SetCommandOf(QLatin1String(button), speedRelative, positionRelative, command) ? CommandCode(command) : 0;
}
} // namespace

TEST(ManualCommands, CodesByButton)
{
    EXPECT_EQ(DriveCodeOf("Btn_EnableON"), 0x94);
    EXPECT_EQ(DriveCodeOf("Btn_EnableOFF"), 0x95);
    EXPECT_EQ(DriveCodeOf("Btn_MSTOP"), 0x96);
    EXPECT_EQ(DriveCodeOf("Btn_PosReset"), 0x97);
    // The emergency stop is no drive button. It has its own request, checked in the next test,
    // because it must not depend on which drives are selected.
    EXPECT_EQ(DriveCodeOf("Btn_EmergencySTOP"), 0);
    EXPECT_EQ(DriveCodeOf("Btn_SetPos1"), 0);

    // The check boxes called "...Abs"/"...ABS" mean relative when checked.
    const struct {
        // Each button follows only its own check box: Btn_SetSpeed2 with just the position box
        // checked still sends 0x9B. The codes run in opposite directions, as relative is the
        // higher one for speed (0x9C) and the lower one for position (0x99). Home ignores both
        // boxes.
        const char* button;
        bool speedRel, posRel;
        uint8_t code;
        const char* edit;
    } rows[] = {
        {"Btn_SetSpeed1", false, false, 0x9B, "Edit_Speed1"},
        {"Btn_SetSpeed1", true, false, 0x9C, "Edit_Speed1"},
        {"Btn_SetSpeed2", false, true, 0x9B, "Edit_Speed2"},
        {"Btn_SetSpeed2", true, true, 0x9C, "Edit_Speed2"},
        {"Btn_SetPos1", false, false, 0x9A, "Edit_Pos1"},
        {"Btn_SetPos1", false, true, 0x99, "Edit_Pos1"},
        {"Btn_SetPos2", true, false, 0x9A, "Edit_Pos2"},
        {"Btn_SetPos2", true, true, 0x99, "Edit_Pos2"},
        {"Btn_SetHome", true, true, 0x9D, "Edit_Home"},
        {"Btn_SetHome", false, false, 0x9D, "Edit_Home"},
        {"Btn_MSTOP", true, true, 0x00, ""},
    };
    // The last row is a drive button. It has to give neither a set code nor an edit field, so a
    // caller can tell from the result that the name is not its own.
    for (const auto& r : rows) {
        EXPECT_EQ(SetCodeOf(r.button, r.speedRel, r.posRel), r.code) << r.button << r.speedRel << r.posRel;
        EXPECT_EQ(SetCommandEdit(r.button), QLatin1String(r.edit)) << r.button;
    }
}

TEST(ManualCommands, EmergencyStopAndLock)
{
    // Uses the code of Btn_MSTOP, 0x96, with a fixed mask of 0x0F, so all four drives stop
    // whatever is selected.
    const Request stop = ReqEmergencyStop();
    EXPECT_EQ(stop.kind, SendKind::CmdByte);
    EXPECT_EQ(ToHex(stop.bytes, stop.length), "96 0F");
    // Of the values tried only 1 locks manual control. An unknown value such as 200 leaves it
    // unlocked.
    EXPECT_FALSE(ManualControlLocked(0));
    EXPECT_TRUE(ManualControlLocked(1));
    EXPECT_FALSE(ManualControlLocked(2));
    EXPECT_FALSE(ManualControlLocked(3));
    EXPECT_FALSE(ManualControlLocked(200));
}

TEST(DriveStatus, LookPerState)
{
    // Colours keep red in the lowest byte, so 0x0000FF is red. The 0 in the blinking rows is only
    // a filler, since the colour is compared for steady looks alone.
    const struct {
        uint8_t code;
        DriveStatusLook::Kind kind;
        const char* text;
        uint32_t color;
    } rows[] = {
        {0, DriveStatusLook::Steady, "IDS_298", 0xD3D3D3},  {1, DriveStatusLook::Steady, "IDS_299", 0x00A5FF},
        {2, DriveStatusLook::Steady, "IDS_300", 0x00FFA5},  {3, DriveStatusLook::Steady, "IDS_301", 0x00FFA5},
        {4, DriveStatusLook::Steady, "IDS_302", 0xE6D8AD},  {5, DriveStatusLook::Blink, "IDS_305", 0},
        {6, DriveStatusLook::Steady, "IDS_303", 0x00FFA5},  {7, DriveStatusLook::Blink, "IDS_306", 0},
        {8, DriveStatusLook::Steady, "IDS_304", 0x00A5FF},  {9, DriveStatusLook::Steady, "Limit L", 0x00A5FF},
        {10, DriveStatusLook::Steady, "Limit R", 0x00A5FF},
    };
    for (const auto& r : rows) {
        const DriveStatusLook l = LookOfDriveStatus(r.code);
        EXPECT_EQ(l.kind, r.kind) << int(r.code);
        // The text is a C string. EXPECT_EQ would compare the two pointers, so the contents need
        // EXPECT_STREQ.
        EXPECT_STREQ(l.text, r.text) << int(r.code);
        // Codes 0 to 8 name a text to be translated, while 9 and 10 carry "Limit L" and "Limit R"
        // as finished texts. Treating those as keys would make the lookup fail.
        EXPECT_EQ(l.textIsKey, r.code < 9) << int(r.code);
        if (r.kind == DriveStatusLook::Steady) {
            EXPECT_EQ(l.color, r.color) << int(r.code);
        }
    }
    // Codes past 10 must give Unchanged, which tells the display to keep what it shows instead of
    // guessing a state.
    for (int code : {11, 12, 100, 255})
        EXPECT_EQ(LookOfDriveStatus(uint8_t(code)).kind, DriveStatusLook::Unchanged) << code;
}

TEST(DriveStatus, ProgramStateLook)
{
    const struct {
        uint8_t state;
        const char* key;
        uint32_t color;
    } rows[] = {{0, "IDS_274", 0xD3D3D3}, {1, "IDS_275", 0x32CD9A}, {2, "IDS_276", 0x00A5FF}, {3, "IDS_277", 0x0000FF}};
    for (const auto& r : rows) {
        const ProgramStateLook l = LookOfProgramState(r.state);
        EXPECT_TRUE(l.known);
        EXPECT_STREQ(l.key, r.key);
        EXPECT_EQ(l.color, r.color);
    }
    // States end at 3. For 4 only the known flag is checked, so a caller has to test it before
    // using key and colour.
    EXPECT_FALSE(LookOfProgramState(4).known);
}

TEST(DriveStatus, ErrorBlinkStartsRedAndTogglesEverySecondTick)
{
    ErrorBlink b;
    std::string seen;
    // Two red steps alternate with two white ones: steps 0 and 1 are red, 2 and 3 white, 4 and 5
    // red again. The first step is red already, so an error is visible without delay.
    for (int tick = 0; tick < 9; ++tick)
        seen += b.Step() ? 'R' : 'w';
    EXPECT_EQ(seen, "RRwwRRwwR");
    // Leaving the error and coming back: red at once again, whatever the phase was.
    b.Reset();
    EXPECT_TRUE(b.Step());
}

TEST(DriveStatus, Formats)
{
    const QChar dot('.'), comma(',');
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Large values lose decimals so that they fit. From 10000 upwards there are none, from 1000
    // there is one, and below that dp applies. Position looks at the magnitude for both limits, so
    // -1234.5 gets one decimal, while speed tests the signed value for the second. The encoder
    // text keeps dp decimals but only 6 significant digits: 12345.678 gives "12345.70".
    const struct {
        char field; // s speed, p position, e encoder
        float value;
        int dp;
        const char* text;
    } rows[] = {
        {'s', 12345.6f, 2, "12346"},
        {'s', -12345.6f, 2, "-12346"},
        {'s', 1234.56f, 2, "1234.6"},
        {'s', -1234.56f, 2, "-1234.56"}, // only the signed value takes the one-decimal row
        {'s', 12.3456f, 2, "12.35"},
        {'s', -12.3456f, 2, "-12.35"},
        {'s', 12.7f, 0, "13"},
        {'s', 0.0f, 2, "0.00"},
        {'s', 1000.0f, 3, "1000.0"},
        {'s', 9999.5f, 2, "9999.5"},
        {'s', 2500.0f, 4, "2500.0"},
        {'s', -2500.0f, 4, "-2500.0000"}, // rounded to P 6, written with 4 decimals
        {'s', 1.0e9f, 2, "1E+009"},       // more integer digits than P: exponent notation
        {'p', -12345.6f, 2, "-12346"},
        {'p', 12345.6f, 2, "12346"},
        {'p', -1234.5f, 2, "-1234.5"},
        {'p', 1234.5f, 2, "1234.5"},
        {'p', 3.14159f, 3, "3.142"},
        {'p', 123456789.0f, 1, "1.2345679E+008"},
        {'e', 1.5f, 2, "1.50"},
        {'e', 12345.678f, 2, "12345.70"},
        {'e', -0.25f, 0, "0"},
        {'s', nan, 2, "NAN"},
        {'s', inf, 2, "INF"},
        {'s', -inf, 2, "-INF"},
        {'p', nan, 2, "NAN"},
        {'p', -inf, 0, "-INF"},
        {'e', inf, 2, "INF"},
    };
    for (const auto& r : rows) {
        // The field letter picks the function under test; anything other than 's' and 'p' goes to
        // the encoder text.
        const QString text = r.field == 's'   ? SpeedText(r.value, r.dp, dot)
                             : r.field == 'p' ? PositionText(r.value, r.dp, dot)
                                              : EncoderPositionText(r.value, r.dp, dot);
        EXPECT_EQ(text, QLatin1String(r.text)) << r.field << " " << r.value << " dp " << r.dp;
    }
    // The separator is passed in and not taken from the locale, so the comma can be checked
    // without switching the user locale.
    EXPECT_EQ(SpeedText(-1234.56f, 2, comma), "-1234,56");
    EXPECT_EQ(PositionText(1234.5f, 2, comma), "1234,5");
}

TEST(DriveStatus, UnitCaptions)
{
    // The caption arrives with its bracket open. The function adds the unit and closes it, and the
    // speed caption puts "/s" in between.
    EXPECT_EQ(SpeedCaption(QStringLiteral("Prędkość ["), "mm"), QStringLiteral("Prędkość [mm/s]"));
    EXPECT_EQ(UnitCaption(QStringLiteral("Pozycja ["), "mm"), QStringLiteral("Pozycja [mm]"));
    EXPECT_EQ(UnitCaption(QStringLiteral("Enkoder ["), "obr"), QStringLiteral("Enkoder [obr]"));
}

namespace {
struct JogCase {
    const char* what;
    int key;
    bool keypad;
    bool mapped;
    // One sign per drive, M1 to M4: +1 forward, -1 backward, 0 for a drive this key does not move.
    int dir[4];
};
} // namespace

TEST(JogKeys, KeyTable)
{
    // The keypad moves M1 along its columns and M2 along its rows, so the corner keys drive both:
    // 9 is +1, +1 and 1 is -1, -1. W and S move M3, D and A move M4. A digit counts only with the
    // keypad flag, which is why 9 from the main block is unmapped.
    const JogCase rows[] = {
        {"PageUp", Qt::Key_PageUp, false, true, {+1, +1, 0, 0}},
        {"keypad 9, Num Lock off", Qt::Key_PageUp, true, true, {+1, +1, 0, 0}},
        {"keypad 9, Num Lock on", Qt::Key_9, true, true, {+1, +1, 0, 0}},
        {"PageDown", Qt::Key_PageDown, false, true, {+1, -1, 0, 0}},
        {"keypad 3", Qt::Key_3, true, true, {+1, -1, 0, 0}},
        {"End", Qt::Key_End, false, true, {-1, -1, 0, 0}},
        {"keypad 1", Qt::Key_1, true, true, {-1, -1, 0, 0}},
        {"Home", Qt::Key_Home, false, true, {-1, +1, 0, 0}},
        {"keypad 7", Qt::Key_7, true, true, {-1, +1, 0, 0}},
        {"Left", Qt::Key_Left, false, true, {-1, 0, 0, 0}},
        {"keypad 4", Qt::Key_4, true, true, {-1, 0, 0, 0}},
        {"Up", Qt::Key_Up, false, true, {0, +1, 0, 0}},
        {"keypad 8", Qt::Key_8, true, true, {0, +1, 0, 0}},
        {"Right", Qt::Key_Right, false, true, {+1, 0, 0, 0}},
        {"keypad 6", Qt::Key_6, true, true, {+1, 0, 0, 0}},
        {"Down", Qt::Key_Down, false, true, {0, -1, 0, 0}},
        {"keypad 2", Qt::Key_2, true, true, {0, -1, 0, 0}},
        {"W", Qt::Key_W, false, true, {0, 0, +1, 0}},
        {"S", Qt::Key_S, false, true, {0, 0, -1, 0}},
        {"D", Qt::Key_D, false, true, {0, 0, 0, +1}},
        {"A", Qt::Key_A, false, true, {0, 0, 0, -1}},
        {"keypad 5, Num Lock on", Qt::Key_5, true, false, {}},
        {"keypad 5, Num Lock off", Qt::Key_Clear, true, false, {}},
        {"digit 9 of the main block", Qt::Key_9, false, false, {}},
        {"F1", Qt::Key_F1, false, false, {}},
        {"Space", Qt::Key_Space, false, false, {}},
        {"Shift itself", Qt::Key_Shift, false, false, {}},
        {"Q", Qt::Key_Q, false, false, {}},
    };
    for (const auto& r : rows) {
        const JogAction a = JogKeyAction(r.key, r.keypad);
        EXPECT_EQ(a.mapped, r.mapped) << r.what;
        // Also runs for unmapped keys, whose empty dir in the table means four zeros. An unmapped
        // action must therefore carry no direction either.
        for (int axis = 0; axis < 4; ++axis)
            EXPECT_EQ(a.dir[axis], r.dir[axis]) << r.what << " M" << axis + 1;
    }
}

TEST(JogKeys, ButtonsMatchTheirKeys)
{
    const struct {
        const char* button;
        int key;
        bool keypad;
    } rows[] = {
        {"Btn_NUM9", Qt::Key_9, true},   {"Btn_NUM8", Qt::Key_8, true},   {"Btn_NUM7", Qt::Key_7, true},
        {"Btn_NUM6", Qt::Key_6, true},   {"Btn_NUM4", Qt::Key_4, true},   {"Btn_NUM3", Qt::Key_3, true},
        {"Btn_NUM2", Qt::Key_2, true},   {"Btn_NUM1", Qt::Key_1, true},   {"Btn_KEY_W", Qt::Key_W, false},
        {"Btn_KEY_S", Qt::Key_S, false}, {"Btn_KEY_A", Qt::Key_A, false}, {"Btn_KEY_D", Qt::Key_D, false},
    };
    // Compares each button with the action of its key and not with a second table, so the two
    // cannot drift apart unnoticed.
    for (const auto& r : rows) {
        const JogAction b = JogButtonAction(r.button), k = JogKeyAction(r.key, r.keypad);
        EXPECT_TRUE(b.mapped) << r.button;
        for (int axis = 0; axis < 4; ++axis)
            EXPECT_EQ(b.dir[axis], k.dir[axis]) << r.button;
    }
    // Neither the slow speed button nor the middle of the number block is a direction, so both
    // must stay unmapped.
    EXPECT_FALSE(JogButtonAction("Btn_SlowSpeed").mapped);
    EXPECT_FALSE(JogButtonAction("Btn_NUM5").mapped);
}

TEST(JogKeys, SlowModifiersAndValues)
{
    EXPECT_TRUE(JogSlowModifiers(Qt::ShiftModifier));
    EXPECT_TRUE(JogSlowModifiers(Qt::ControlModifier));
    EXPECT_TRUE(JogSlowModifiers(Qt::AltModifier));
    // Qt sets KeypadModifier on every keypad key. If it counted as a slow key, the whole keypad
    // would only ever jog slowly.
    EXPECT_FALSE(JogSlowModifiers(Qt::KeypadModifier));
    EXPECT_FALSE(JogSlowModifiers(Qt::NoModifier));
    EXPECT_FALSE(JogSlowModifiers(Qt::MetaModifier));

    // Each drive from its own scroll bar; the slow divisor truncates toward zero.
    const int positions[4] = {300, 800, 1000, 15};
    // Starts at 7, a value no action below yields, so a drive that was not written can be
    // recognised.
    int16_t speed[4] = {7, 7, 7, 7};
    // End drives M1 and M2 backwards: 300 / 10 = 30 and 800 / 10 = 80, both negated. The zeros in
    // dir mean "leave alone" and not "stop", which is what lets a second key add its drive to the
    // motion.
    ApplyJogAction(JogKeyAction(Qt::Key_End, false), positions, kJogSlowDivisor, speed);
    EXPECT_EQ(speed[0], -30);
    EXPECT_EQ(speed[1], -80);
    EXPECT_EQ(speed[2], 7); // left as it was
    EXPECT_EQ(speed[3], 7);
    ApplyJogAction(JogKeyAction(Qt::Key_A, false), positions, kJogSlowDivisor, speed);
    // 15 / 10 is 1 after truncation, so the result is -1. Rounding down after the sign was applied
    // would give -2.
    EXPECT_EQ(speed[3], -1);
    // A divisor of 1 passes the scroll bar position on in full.
    ApplyJogAction(JogKeyAction(Qt::Key_W, false), positions, 1, speed);
    EXPECT_EQ(speed[2], 1000);
    const int ten[4] = {10, 10, 10, 10};
    ApplyJogAction(JogKeyAction(Qt::Key_Left, false), ten, kJogSlowDivisor, speed);
    EXPECT_EQ(speed[0], -1);
    // An unmapped key is not ignored: it sets all four speeds to zero, so pressing any other key
    // stops the drives.
    ApplyJogAction(JogKeyAction(Qt::Key_F1, false), positions, 1, speed);
    for (int16_t v : speed)
        EXPECT_EQ(v, 0);
}

namespace {
// Turns the lamp list into a map by name. Two lamps of the same name would merge into one entry,
// which the size check in the test then reveals.
std::map<QString, bool> LitLamps(const sDevStatus& s, bool online)
{
    std::map<QString, bool> lit;
    for (const LampState& l : PreviewLamps(s, online))
        lit[l.name] = l.lit;
    return lit;
}
} // namespace

TEST(IoPreview, LampsFromTheStatusBlock)
{
    sDevStatus s;
    s.Bytes[41] = 0x80;
    // IN1 is the lowest bit of byte 37 and IN20 is bit 3 of byte 39, so the 20 inputs span three
    // bytes. Only these two may light up.
    s.Bytes[37] = 0x01;
    s.Bytes[38] = 0x00;
    s.Bytes[39] = 0x08;
    // Stored low byte first, so byte 3 holds 0x10 and byte 4 holds 0x02. The two set bits light
    // M2_EN and M3_DIR, and no CLK lamp.
    WriteU16LE(0x0210, s.Bytes + 3);
    s.Bytes[0] = 0x0B; // run, error, RUN switch
    s.Bytes[2] = 0x06; // RS232 TX, RS485 RX
    auto lit = LitLamps(s, false);
    // 20 inputs, 8 outputs, 3 lamps for each of the 4 drives, 4 LEDs, 2 RUN bars and 4 port lamps:
    // 50 names, all different.
    ASSERT_EQ(lit.size(), 20u + 8 + 12 + 4 + 2 + 4);
    for (int n = 1; n <= 8; ++n)
        EXPECT_EQ(lit[QStringLiteral("OUT%1").arg(n)], n == 1) << n;
    for (int n = 1; n <= 20; ++n)
        EXPECT_EQ(lit[QStringLiteral("IN%1").arg(n)], n == 1 || n == 20) << n;
    for (int m = 1; m <= 4; ++m) {
        EXPECT_EQ(lit[QStringLiteral("M%1_EN").arg(m)], m == 2) << m;
        EXPECT_EQ(lit[QStringLiteral("M%1_DIR").arg(m)], m == 3) << m;
        EXPECT_FALSE(lit[QStringLiteral("M%1_CLK").arg(m)]) << m;
    }
    EXPECT_FALSE(lit["LED_PWR"]); // offline, whatever the block holds
    EXPECT_TRUE(lit["LED_RUN"]);
    EXPECT_TRUE(lit["LED_ERR"]);
    EXPECT_FALSE(lit["LED_COM"]);
    // Both bars are lit together although they stand for opposite positions. Their on and off
    // colours are swapped, as the table below shows, so one flag turns one black and the other
    // white.
    EXPECT_TRUE(lit["Shape_RunON"]);
    EXPECT_TRUE(lit["Shape_RunOFF"]);
    EXPECT_FALSE(lit["Com0_Rx"]);
    EXPECT_TRUE(lit["Com0_Tx"]);
    EXPECT_TRUE(lit["Com1_Rx"]);
    EXPECT_FALSE(lit["Com1_Tx"]);
    // Same block, only the online argument differs: the power lamp depends on the connection and
    // not on the status bytes.
    EXPECT_TRUE(LitLamps(s, true)["LED_PWR"]);

    // Colours: green and red for the I/O lines, the RUN bars black on white.
    for (const LampState& l : PreviewLamps(s, true)) {
        // The three prefixes cover inputs, outputs and drive lamps. The names of the LEDs, bars
        // and port lamps start differently and are checked against the table below.
        if (l.name.startsWith("IN") || l.name.startsWith("OUT") || l.name.startsWith("M")) {
            EXPECT_EQ(l.on, 0x00FFA5u) << l.name.toStdString();
            EXPECT_EQ(l.off, 0x0000FFu) << l.name.toStdString();
        }
        const std::map<QString, std::pair<uint32_t, uint32_t>> colours = {
            {"LED_PWR", {0x32CD9A, 0xFFFFFF}},     {"LED_RUN", {0x00FFA5, 0xFFFFFF}},
            {"LED_COM", {0x00A5FF, 0xFFFFFF}},     {"LED_ERR", {0x0000FF, 0xFFFFFF}},
            {"Shape_RunON", {0x000000, 0xFFFFFF}}, {"Shape_RunOFF", {0xFFFFFF, 0x000000}},
            {"Com0_Rx", {0x00FFA5, 0xFFFFFF}},     {"Com0_Tx", {0x0000FF, 0xFFFFFF}},
        };
        const auto it = colours.find(l.name);
        // A lamp that is missing from the table is one of the I/O lines already checked above, so
        // not finding it is no failure.
        if (it != colours.end()) {
            EXPECT_EQ(std::make_pair(l.on, l.off), it->second) << l.name.toStdString();
        }
    }
}

TEST(IoPreview, ReadOuts)
{
    sDevStatus s;
    sAxisStatus a;
    // Analog inputs arrive in thousandths of a volt and are shown with one decimal: 4567 is 4.567
    // V, shown as "4.6".
    WriteU16LE(4567, s.Bytes + 45);
    WriteU16LE(10000, s.Bytes + 47);
    // Written through an unsigned cast but shown as -1234, so the read-out must take the four
    // bytes as a signed number.
    WriteU32LE(uint32_t(-1234), s.Bytes + 5);
    // Encoders take 4 bytes each from offset 5, which puts the fourth at 5 + 3 * 4 = 17. The value
    // is the largest signed 32-bit number.
    WriteU32LE(2147483647u, s.Bytes + 17);
    WriteF32LE(2.5f, s.Bytes + 21);
    WriteF32LE(std::numeric_limits<float>::quiet_NaN(), s.Bytes + 25);
    // A drive's status takes 9 bytes, with the speed at offset 1 and the position at offset 5. The
    // second drive starts at 9, so its speed is at 9 + 1.
    WriteF32LE(-1234.5f, a.Bytes + 1);
    WriteF32LE(12345.6f, a.Bytes + 5);
    WriteF32LE(-std::numeric_limits<float>::infinity(), a.Bytes + 9 + 1);
    std::map<QString, QString> text;
    for (const ReadOut& r : PreviewReadOuts(s, a, 2, QChar('.')))
        text[r.name] = r.text;
    EXPECT_EQ(text["Label_AIn1"], "4.6");
    EXPECT_EQ(text["Label_AIn2"], "10.0");
    EXPECT_EQ(text["Label_Enc1Val"], "-1234");
    EXPECT_EQ(text["Label_Enc4Val"], "2147483647");
    EXPECT_EQ(text["Label_XEnc1Val"], "2.50");
    EXPECT_EQ(text["Label_XEnc2Val"], "NAN");
    // The read-outs use the same formats as the drive display: a negative speed keeps its two
    // decimals, and a position from 10000 upwards has none.
    EXPECT_EQ(text["Label_VEL1"], "-1234.50");
    EXPECT_EQ(text["Label_POS1"], "12346");
    EXPECT_EQ(text["Label_VEL2"], "-INF");
    EXPECT_EQ(text["Label_POS4"], "0.00");
    // 2 analog inputs, 4 encoder counts, 4 scaled encoder values, and speed and position for each
    // of the 4 drives make 18 entries.
    EXPECT_EQ(text.size(), 2u + 4 + 4 + 8);
}

TEST(IoPreview, ProcessorLoadIsCappedInPlace)
{
    sDevStatus s;
    s.Bytes[1] = 130;
    // The cap is written back into the block as well as returned, so code that reads byte 1
    // afterwards sees 100 too. A value below the limit stays as it is.
    EXPECT_EQ(CapProcessorLoad(s), 100);
    EXPECT_EQ(s.Bytes[1], 100);
    s.Bytes[1] = 55;
    EXPECT_EQ(CapProcessorLoad(s), 55);
    EXPECT_EQ(s.Bytes[1], 55);
}

TEST(IoPreview, SimulationMasks)
{
    SimulationMasks m;
    // The steps build on each other, so their order matters: each row gives both masks after all
    // the steps so far. Button numbers count from 0 and are the bit number: Btn_IN19 sets 1 << 19
    // = 0x80000, which is added to the 0x08 of Btn_IN3.
    const struct {
        const char* button;
        bool down;
        SimulationChange change;
        uint32_t inputs, outputs;
    } steps[] = {
        {"Btn_IN3", true, SimulationChange::Inputs, 0x08, 0x00},
        {"Btn_OUT7", true, SimulationChange::Outputs, 0x08, 0x80},
        {"Btn_IN19", true, SimulationChange::Inputs, 0x80008, 0x80},
        {"Btn_IN0", true, SimulationChange::Inputs, 0x80009, 0x80},
        {"Btn_IN3", false, SimulationChange::Inputs, 0x80001, 0x80},
        {"Btn_OUT0", true, SimulationChange::Outputs, 0x80001, 0x81},
        {"Btn_OUT7", false, SimulationChange::Outputs, 0x80001, 0x01},
    };
    for (const auto& s : steps) {
        EXPECT_EQ(SimulationToggle(s.button, s.down, m), s.change) << s.button;
        EXPECT_EQ(m.inputs, s.inputs) << s.button;
        EXPECT_EQ(m.outputs, s.outputs) << s.button;
    }
    // Names outside the 20 inputs and 8 outputs change nothing.
    const SimulationMasks before = m;
    // Covers the first number past each range, a missing number, a letter, a negative number and
    // one too large for an int. None may touch a mask, even though "down" is true for all of them.
    for (const char* name : {"Btn_IN20", "Btn_IN", "Btn_OUT8", "Btn_INx", "Btn_X", "Btn_OUT-1", "Btn_IN99999999999"})
        EXPECT_EQ(SimulationToggle(name, true, m), SimulationChange::None) << name;
    EXPECT_EQ(m.inputs, before.inputs);
    EXPECT_EQ(m.outputs, before.outputs);
}

namespace {
// Key events as the window gets them, at times of a virtual clock, each with the jog speeds
// that the polls carry after it (scroll bars at 500). The key timer fires when it is due.
class KeySequence {
public:
    using V = std::array<int, 4>;
    // Adds a press without a scan code, taking the keypad flag from the modifiers. The speeds are
    // those expected once the event has been handled. Returning *this lets a whole sequence be
    // written as one chain.
    KeySequence& Press(int64_t at, int key, V speeds, Qt::KeyboardModifiers mods = {}, bool flagged = false)
    {
        steps_.push_back({at, Kind::Press, {key, bool(mods & Qt::KeypadModifier), 0}, mods, flagged, speeds});
        return *this;
    }
    // Has no modifiers, so the key is recorded without the keypad flag. The release of a keypad
    // key has to go through ReleaseScan.
    KeySequence& Release(int64_t at, int key, V speeds, bool flagged = false)
    {
        steps_.push_back({at, Kind::Release, {key, false, 0}, {}, flagged, speeds});
        return *this;
    }
    // A key with its scan code, as the X server gives it.
    KeySequence& PressScan(int64_t at, JogKey key, V speeds, Qt::KeyboardModifiers mods = {})
    {
        steps_.push_back({at, Kind::Press, key, mods, false, speeds});
        return *this;
    }
    KeySequence& ReleaseScan(int64_t at, JogKey key, V speeds)
    {
        steps_.push_back({at, Kind::Release, key, {}, false, speeds});
        return *this;
    }
    // The X server's auto-repeat of a held key, every 33 ms from `from` to `to`: a release and,
    // 3 ms later, a press, marked as repeats or not.
    KeySequence& Repeats(int64_t from, int64_t to, int key, V speeds, Qt::KeyboardModifiers mods = {},
                         bool flagged = false)
    {
        // Repeats(250, 380) gives pairs at 250, 283, 316 and 349; the press of the last pair falls
        // 3 ms after its release and may lie past `to`. Steps run in the order they were added, so
        // the next one must have a later time.
        for (int64_t t = from; t <= to; t += 33) {
            Release(t, key, speeds, flagged);
            Press(t + 3, key, speeds, mods, flagged);
        }
        return *this;
    }
    // Focus loss, recorded without a key because it affects all held keys at once.
    KeySequence& Lose(int64_t at, V speeds)
    {
        steps_.push_back({at, Kind::Lose, {}, {}, false, speeds});
        return *this;
    }
    // Nothing but the clock until `at`.
    KeySequence& Quiet(int64_t at, V speeds)
    {
        steps_.push_back({at, Kind::Quiet, {}, {}, false, speeds});
        return *this;
    }

    // Plays the steps on a new JogKeyboard. With all scroll bars at 500, full speed is 500 and
    // slow speed 500 / 10 = 50, the two magnitudes in the sequences.
    void Run() const
    {
        JogKeyboard keys;
        const int positions[4] = {500, 500, 500, 500};
        int16_t speed[4] = {0, 0, 0, 0};
        int n = 0;
        for (const Step& s : steps_) {
            SCOPED_TRACE(testing::Message() << "step " << n++ << " at " << s.at << " ms");
            // Fires every timer due up to this step before the step itself, each at its own due
            // time, as a running event loop would. With <=, a timer due at exactly s.at comes
            // first. A negative time means that no timer is set, and the loop ends because a tick
            // settles the release that was due.
            while (keys.NextTickMs() >= 0 && keys.NextTickMs() <= s.at)
                ApplyJogCommand(keys.Tick(keys.NextTickMs()), positions, speed);
            switch (s.kind) {
            case Kind::Press: ApplyJogCommand(keys.Press(s.key, s.mods, s.flagged), positions, speed); break;
            // A release never changes the speeds by itself. It only notes the time, since it may
            // be the first half of an auto-repeat; the stop comes later from Tick or from the next
            // press.
            case Kind::Release: keys.Release(s.key, s.at); break;
            case Kind::Lose: ApplyJogCommand(keys.Lose(), positions, speed); break;
            case Kind::Quiet: break;
            }
            // The outer parentheses are needed because the preprocessor would otherwise split the
            // braced list at its commas into extra macro arguments.
            EXPECT_EQ((V{speed[0], speed[1], speed[2], speed[3]}), s.speeds);
        }
    }

private:
    enum class Kind { Press, Release, Lose, Quiet };
    // One recorded event. For Lose and Quiet the key, the modifiers and the repeat flag are empty
    // and not used.
    struct Step {
        int64_t at;
        Kind kind;
        JogKey key;
        Qt::KeyboardModifiers mods;
        bool flagged;
        V speeds;
    };
    std::vector<Step> steps_;
};
} // namespace

// The rule behind the sequences is that a release counts only if no press of the same key follows
// within kRepeatGapMs. A real release stops all drives, even if another key is still held: after
// Left and Up, letting go of Up also ends the Left motion. The keys still held do not start the
// drives again through their repeats; that takes a new press.
TEST(JogKeyboard, RecordedSequences)
{
    using V = KeySequence::V;
    // The expected speeds after a released key, a press of an unmapped key such as Space or Shift,
    // or a loss of focus.
    const V stop{0, 0, 0, 0};
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    // Repeats arrive as marked pairs, unmarked pairs or presses alone, and must give the same
    // result each time. A press also settles another key's open release without waiting for the
    // gap: with Left released at 1010, the repeat press of Up at 1023 already stops, while a new
    // key at 520 starts its own motion right after the old one ended.
    const struct {
        const char* what;
        // In the scan code case, keypad 4 goes down as Key_Left and comes up as Key_4, joined only
        // by scan code 83. Matched by key value it would stay held, and its second press at 800
        // would pass for a repeat and not move. After a focus loss, a marked press or a release
        // and press pair is still a repeat, while an unmarked press without a release before it
        // starts the drive.
        KeySequence keys;
    } cases[] = {
        {"Left, then Up; only Up repeats, unmarked", KeySequence()
                                                         .Press(0, Qt::Key_Left, {-500, 0, 0, 0})
                                                         .Repeats(250, 380, Qt::Key_Left, {-500, 0, 0, 0})
                                                         .Press(400, Qt::Key_Up, {-500, 500, 0, 0})
                                                         .Repeats(900, 2000, Qt::Key_Up, {-500, 500, 0, 0})
                                                         .Release(2100, Qt::Key_Up, {-500, 500, 0, 0})
                                                         .Quiet(2100 + JogKeyboard::kRepeatGapMs - 1, {-500, 500, 0, 0})
                                                         .Quiet(2100 + JogKeyboard::kRepeatGapMs, stop)
                                                         .Release(2500, Qt::Key_Left, stop)
                                                         .Quiet(3000, stop)},
        {"Left, then Up; repeats marked", KeySequence()
                                              .Press(0, Qt::Key_Left, {-500, 0, 0, 0})
                                              .Press(400, Qt::Key_Up, {-500, 500, 0, 0})
                                              .Repeats(900, 2000, Qt::Key_Up, {-500, 500, 0, 0}, {}, true)
                                              .Release(2100, Qt::Key_Up, {-500, 500, 0, 0})
                                              .Quiet(2200, stop)},
        {"W, then D", KeySequence()
                          .Press(0, Qt::Key_W, {0, 0, 500, 0})
                          .Press(400, Qt::Key_D, {0, 0, 500, 500})
                          .Repeats(900, 2000, Qt::Key_D, {0, 0, 500, 500})
                          .Release(2100, Qt::Key_W, {0, 0, 500, 500})
                          .Quiet(2200, stop)},
        {"Right, then W; repeats as presses alone", KeySequence()
                                                        .Press(0, Qt::Key_Right, {500, 0, 0, 0})
                                                        .Press(400, Qt::Key_W, {500, 0, 500, 0})
                                                        .Press(900, Qt::Key_W, {500, 0, 500, 0})
                                                        .Press(933, Qt::Key_W, {500, 0, 500, 0})
                                                        .Release(1000, Qt::Key_W, {500, 0, 500, 0})
                                                        .Quiet(1100, stop)},
        {"the first key released while the second repeats", KeySequence()
                                                                .Press(0, Qt::Key_Left, {-500, 0, 0, 0})
                                                                .Press(400, Qt::Key_Up, {-500, 500, 0, 0})
                                                                .Repeats(900, 1000, Qt::Key_Up, {-500, 500, 0, 0})
                                                                .Release(1010, Qt::Key_Left, {-500, 500, 0, 0})
                                                                .Release(1020, Qt::Key_Up, {-500, 500, 0, 0})
                                                                .Press(1023, Qt::Key_Up, stop)
                                                                .Repeats(1053, 1500, Qt::Key_Up, stop)
                                                                .Press(1600, Qt::Key_Left, {-500, 0, 0, 0})},
        {"the first key released and the next pressed at once", KeySequence()
                                                                    .Press(0, Qt::Key_Left, {-500, 0, 0, 0})
                                                                    .Release(500, Qt::Key_Left, {-500, 0, 0, 0})
                                                                    .Press(520, Qt::Key_Up, {0, 500, 0, 0})
                                                                    .Repeats(1020, 1500, Qt::Key_Up, {0, 500, 0, 0})
                                                                    .Quiet(2000, {0, 500, 0, 0})},
        {"Shift pressed while Right is held", KeySequence()
                                                  .Press(0, Qt::Key_Right, {500, 0, 0, 0})
                                                  .Repeats(500, 700, Qt::Key_Right, {500, 0, 0, 0})
                                                  .Press(720, Qt::Key_Shift, stop, shift)
                                                  .Repeats(733, 1500, Qt::Key_Right, stop, shift)
                                                  .Repeats(1533, 1800, Qt::Key_Right, stop, shift, true)
                                                  .Press(1900, Qt::Key_Up, {0, 50, 0, 0}, shift)
                                                  .Repeats(2400, 2600, Qt::Key_Up, {0, 50, 0, 0}, shift)},
        {"Shift released while Right is held", KeySequence()
                                                   .Press(0, Qt::Key_Shift, stop, shift)
                                                   .Press(100, Qt::Key_Right, {50, 0, 0, 0}, shift)
                                                   .Repeats(600, 700, Qt::Key_Right, {50, 0, 0, 0}, shift)
                                                   .Release(720, Qt::Key_Shift, {50, 0, 0, 0})
                                                   .Release(733, Qt::Key_Right, {50, 0, 0, 0})
                                                   .Press(736, Qt::Key_Right, stop)
                                                   .Repeats(766, 1000, Qt::Key_Right, stop)
                                                   .Release(1100, Qt::Key_Right, stop)
                                                   .Press(1200, Qt::Key_Right, {500, 0, 0, 0})},
        {"a key outside the map while two are held", KeySequence()
                                                         .Press(0, Qt::Key_PageUp, {500, 500, 0, 0})
                                                         .Press(300, Qt::Key_W, {500, 500, 500, 0})
                                                         .Press(600, Qt::Key_Space, stop)
                                                         .Repeats(1100, 1500, Qt::Key_Space, stop)
                                                         .Release(1600, Qt::Key_Space, stop)
                                                         .Quiet(2000, stop)
                                                         .Press(2010, Qt::Key_W, stop, {}, true)
                                                         .Release(2050, Qt::Key_W, stop)
                                                         .Press(2200, Qt::Key_W, {0, 0, 500, 0})},
        {"focus lost and back while Left is held", KeySequence()
                                                       .Press(0, Qt::Key_Left, {-500, 0, 0, 0})
                                                       .Repeats(500, 700, Qt::Key_Left, {-500, 0, 0, 0})
                                                       .Lose(710, stop)
                                                       .Repeats(900, 1200, Qt::Key_Left, stop)
                                                       .Release(1300, Qt::Key_Left, stop)
                                                       .Quiet(1400, stop)
                                                       .Press(1500, Qt::Key_Left, {-500, 0, 0, 0})},
        {"focus lost between the release and the press of a repeat", KeySequence()
                                                                         .Press(0, Qt::Key_Up, {0, 500, 0, 0})
                                                                         .Release(500, Qt::Key_Up, {0, 500, 0, 0})
                                                                         .Lose(501, stop)
                                                                         .Press(503, Qt::Key_Up, stop, {}, true)
                                                                         .Repeats(533, 700, Qt::Key_Up, stop)},
        {"a key released while focus was away is pressed anew",
         KeySequence().Press(0, Qt::Key_D, {0, 0, 0, 500}).Lose(100, stop).Press(2000, Qt::Key_D, {0, 0, 0, 500})},
        {"keypad 4 pressed with Shift under Num Lock, released as Key_4 after Shift",
         KeySequence()
             .PressScan(0, {Qt::Key_Shift, false, 50}, stop, shift)
             .PressScan(100, {Qt::Key_Left, true, 83}, {-50, 0, 0, 0}, shift | Qt::KeypadModifier)
             .ReleaseScan(300, {Qt::Key_Shift, false, 50}, {-50, 0, 0, 0})
             .Quiet(400, stop)
             .ReleaseScan(500, {Qt::Key_4, true, 83}, stop)
             .Quiet(600, stop)
             .PressScan(700, {Qt::Key_Shift, false, 50}, stop, shift)
             .PressScan(800, {Qt::Key_Left, true, 83}, {-50, 0, 0, 0}, shift | Qt::KeypadModifier)},
        {"a short tap, and a press after the gap", KeySequence()
                                                       .Press(0, Qt::Key_Down, {0, -500, 0, 0})
                                                       .Release(30, Qt::Key_Down, {0, -500, 0, 0})
                                                       .Quiet(30 + JogKeyboard::kRepeatGapMs, stop)
                                                       .Press(200, Qt::Key_Down, {0, -500, 0, 0})
                                                       .Release(210, Qt::Key_Down, {0, -500, 0, 0})
                                                       .Quiet(300, stop)},
    };
    for (const auto& c : cases) {
        // Names the case in a failure, together with the step number and time that Run adds.
        SCOPED_TRACE(c.what);
        c.keys.Run();
    }
}

TEST(JogKeyboard, HeldKeysAndTheKeyTimer)
{
    JogKeyboard keys;
    EXPECT_TRUE(keys.Idle());
    // -1 means that no release is waiting, so the window needs no timer.
    EXPECT_EQ(keys.NextTickMs(), -1);
    // Same key value and no scan code; only the keypad flag tells these two apart.
    const JogKey keypad4{Qt::Key_Left, true, 0}, left{Qt::Key_Left, false, 0};
    keys.Press(keypad4, Qt::KeypadModifier, false);
    keys.Press(left, {}, false);
    EXPECT_TRUE(keys.Holds(keypad4)); // keypad 4 and the arrow are two keys
    EXPECT_TRUE(keys.Holds(left));
    // Both keys still count as held after their releases. The two times are 20 ms apart, so that
    // each gets its own due time.
    keys.Release(keypad4, 100);
    keys.Release(left, 120);
    // With several releases open the earliest one decides: 100 plus the gap and not 120 plus the
    // gap.
    EXPECT_EQ(keys.NextTickMs(), 100 + JogKeyboard::kRepeatGapMs);
    // Settles only the release that is due. Keypad 4 is dropped and a stop is asked for, while the
    // arrow key stays held until its own time, which becomes the next tick.
    EXPECT_TRUE(keys.Tick(100 + JogKeyboard::kRepeatGapMs).stop);
    EXPECT_FALSE(keys.Holds(keypad4));
    EXPECT_TRUE(keys.Holds(left));
    EXPECT_EQ(keys.NextTickMs(), 120 + JogKeyboard::kRepeatGapMs);
    // A late tick decides too.
    EXPECT_TRUE(keys.Tick(5000).stop);
    EXPECT_TRUE(keys.Idle());
    EXPECT_EQ(keys.NextTickMs(), -1);
    // With no release open a tick does nothing, so a timer event that arrives late cannot stop a
    // motion started since.
    EXPECT_FALSE(keys.Tick(6000).stop);
}

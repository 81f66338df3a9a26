// The editor's online side without widgets: panel texts, debug states, the executing line,
// watch slots and values, and where a breakpoint goes.
#include "editor/online/programonline.h"
#include "language/keywords.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// Stands in for the text lookup and appends a bar, so an expected string shows which parts went
// through it: in "IDS_37|SET" the key was looked up and the keyword was added as is.
QString Key(const char* key) { return QString::fromLatin1(key) + "|"; }

// Takes the code from the live table, so the watch cases don't hard-code it. An unknown name gives
// -1, which the ASSERT_GE in WatchSlots turns into a failure.
int RegisterCode(const char* name)
{
    for (int i = 0; i < kRegisterCount; ++i)
        if (std::string(RegisterTable[i].Name) == name)
            return RegisterTable[i].Code;
    return -1;
}
} // namespace

TEST(ProgramOnline, PanelTextsAndColours)
{
    struct Case {
        uint8_t state, error;
        QString text;
        uint32_t color;
        int debug;
    };
    // In state 3 the error picks the text: 1, 3 and 26 name a keyword after IDS_37, while 0, 27
    // and 255 give IDS_44 alone. 252 adds a bare "CRC" with no bar, so that word is not looked up.
    const Case cases[] = {
        {0, 0, "IDS_34|", 0xD3D3D3, 0},          {1, 0, "IDS_35|", 0x32CD9A, 1},
        {2, 0, "IDS_36|", 0x00A5FF, 2},          {3, 1, "IDS_37|SET", 0x0000FF, 0},
        {3, 3, "IDS_37|ELSE", 0x0000FF, 0},      {3, 26, "IDS_37|PROGRESET", 0x0000FF, 0},
        {3, 27, "IDS_44|", 0x0000FF, 0},         {3, 0, "IDS_44|", 0x0000FF, 0},
        {3, 249, "IDS_44|IDS_41|", 0x0000FF, 0}, {3, 250, "IDS_44|IDS_38|", 0x0000FF, 0},
        {3, 251, "IDS_44|IDS_39|", 0x0000FF, 0}, {3, 252, "IDS_44|CRC", 0x0000FF, 0},
        {3, 253, "IDS_44|IDS_42|", 0x0000FF, 0}, {3, 254, "IDS_44|IDS_43|", 0x0000FF, 0},
        {3, 255, "IDS_44|", 0x0000FF, 0},
    };
    for (const Case& c : cases) {
        ProgramPanel p;
        // The cast makes gtest print the error as a number, since a uint8_t would be streamed as a
        // character.
        ASSERT_TRUE(ProgramStatePanel(c.state, c.error, Key, &p)) << int(c.error);
        EXPECT_EQ(p.Text, c.text) << int(c.error);
        EXPECT_EQ(p.Color, c.color) << int(c.error);
        EXPECT_EQ(p.DebugState, c.debug) << int(c.error);
    }
    ProgramPanel p;
    EXPECT_FALSE(ProgramStatePanel(4, 0, Key, &p));
}

TEST(ProgramOnline, DebugStates)
{
    // One struct serves all the calls, so a state must also clear what the previous one set: Start
    // is true after state 0 and has to be false after state 1.
    DebugControls c{};
    ASSERT_TRUE(DebugStateControls(0, &c));
    EXPECT_TRUE(c.Start && !c.Stop && !c.Pause && !c.Step && !c.ReadOnly && c.ClearMarks);
    ASSERT_TRUE(DebugStateControls(1, &c));
    EXPECT_TRUE(!c.Start && c.Stop && c.Pause && !c.Step && c.ReadOnly);
    ASSERT_TRUE(DebugStateControls(2, &c));
    EXPECT_TRUE(c.Start && c.Stop && c.Pause && c.Step && c.ReadOnly);
    ASSERT_TRUE(DebugStateControls(4, &c));
    EXPECT_TRUE(!c.Start && !c.Stop && !c.Pause && !c.Step && !c.ReadOnly);
    EXPECT_FALSE(DebugStateControls(3, &c));
}

TEST(ProgramOnline, ExecutingLineStaysInsideTheMapAndTheText)
{
    const int32_t map[5] = {0, 2, 3, 7, 9};
    EXPECT_EQ(ExecutingLine(1, 1, kNoPc, map, 5, 10), 2);
    EXPECT_EQ(ExecutingLine(4, 1, kNoPc, map, 5, 10), 9);  // the last line is followed
    EXPECT_EQ(ExecutingLine(4, 1, kNoPc, map, 5, 9), -1);  // beyond the last line
    EXPECT_EQ(ExecutingLine(1, 1, 1, map, 5, 10), -1);     // the same pc again
    EXPECT_EQ(ExecutingLine(1, 0, kNoPc, map, 5, 10), -1); // stopped
    EXPECT_EQ(ExecutingLine(1, 3, kNoPc, map, 5, 10), 2);  // error state still follows
    EXPECT_EQ(ExecutingLine(5, 1, kNoPc, map, 5, 10), -1); // beyond the compiled records
    // The count passed here is larger than the real array, so a pc equal to the count has to be
    // refused without reading the map.
    EXPECT_EQ(ExecutingLine(1000, 1, kNoPc, map, 1000, 10), -1);
    EXPECT_EQ(ExecutingLine(65535, 2, kNoPc, map, 5, 10), -1);
}

TEST(ProgramOnline, WatchSlots)
{
    auto variables = [](const std::string& n) { return n == "X" ? 4 : n == "Speed2" ? 7 : 0xFFFF; };
    struct Case {
        const char* name;
        int kind;
        int index;
    };
    // Trailing digits become the register index and no digits mean 0. A name that matches nothing
    // keeps the variable kind 0xFD with index 0xFFFF, as does "3AccM", where the digits come
    // first.
    const Case cases[] = {
        {"X", 0xFD, 4},
        {"Speed2", 0xFD, 7}, // a variable wins over a register split
        {"AccM3", RegisterCode("AccM"), 3},
        {"OUTPUTS", RegisterCode("OUTPUTS"), 0},
        {"Nothing", 0xFD, 0xFFFF},
        {"", 0xFD, 0xFFFF},
        {"3AccM", 0xFD, 0xFFFF},
    };
    for (const Case& c : cases) {
        ASSERT_GE(c.kind, 0) << c.name;
        const WatchEntry e = WatchSlotForName(QString::fromLatin1(c.name), variables);
        EXPECT_EQ(e.Kind, c.kind) << c.name;
        EXPECT_EQ(e.Index, c.index) << c.name;
    }
}

TEST(ProgramOnline, WatchValueTexts)
{
    EXPECT_EQ(WatchValueText(1.0f, 3, '.'), "1.000");
    EXPECT_EQ(WatchValueText(0.5f, 3, '.'), "0.500");
    EXPECT_EQ(WatchValueText(12.5f, 3, ','), "12,500");
    EXPECT_EQ(WatchValueText(2.6f, 0, '.'), "3");
    // Rounds to the nearest digit; cutting off would give -7.2.
    EXPECT_EQ(WatchValueText(-7.26f, 1, '.'), "-7.3");
}

TEST(ProgramOnline, BreakpointGoesToTheNextLineWithARecord)
{
    // Records on lines 1, 2, 5 (two records) and 8.
    const int32_t map[5] = {1, 2, 5, 5, 8};
    struct Case {
        int line;
        bool found;
        int target, instruction;
    };
    const Case cases[] = {
        {0, true, 1, 0}, {2, true, 2, 1}, {3, true, 5, 2}, {5, true, 5, 2}, {8, true, 8, 4}, {9, false, 0, 0},
    };
    for (const Case& c : cases) {
        int target = -1, instruction = -1;
        EXPECT_EQ(BreakpointTarget(c.line, map, 5, &target, &instruction), c.found) << c.line;
        if (c.found) {
            EXPECT_EQ(target, c.target) << c.line;
            EXPECT_EQ(instruction, c.instruction) << c.line;
        }
    }
    int t, i;
    EXPECT_FALSE(BreakpointTarget(0, map, 0, &t, &i));
}

/*
 * Checks the reference texts for commands and registers: the two lists to choose from, the lookup
 * of a text by its key, and the tables behind them. Lists and lookups meet in the key, since a
 * command's list row carries a leading blank that the lookup has to take off again. The last test
 * walks the language's own instruction and register tables, so a keyword added there without a
 * reference entry makes it fail.
 */
#include "editor/core/reftextdata.h"
#include "editor/windows/reftexts.h"
#include "language/keywords.h"

#include <QListWidget>
#include <gtest/gtest.h>

TEST(ReferenceTexts, ListsInTableOrderNotDuplicatedByASecondShow)
{
    QListWidget commands, registers;
    commands.addItem("left over");
    // The left-over row and the second call show that a fill starts from an empty list: rows only
    // added would make 27 after one call and 53 after two.
    FillCommandLists(&commands, &registers);
    FillCommandLists(&commands, &registers);
    ASSERT_EQ(commands.count(), 26);
    ASSERT_EQ(registers.count(), 36);
    EXPECT_EQ(commands.item(0)->text(), " SET");
    EXPECT_EQ(commands.item(25)->text(), " PROGRESET");
    EXPECT_EQ(registers.item(0)->text(), "OUT");
    EXPECT_EQ(registers.item(30)->text(), "LinAcc");
    EXPECT_EQ(registers.item(35)->text(), "VisionA");
}

TEST(ReferenceTexts, Lookups)
{
    struct Row {
        const char* what;
        bool command;
        const char* key;
        int lines;         // -1: not checked
        const char* first; // the first line, or "" for no text
    };
    // Command keys are trimmed but must match in case; register keys are not even trimmed, so "
    // OUT" finds nothing.
    const Row rows[] = {
        {"the list's item, blank removed", true, " SET", 7,
         "It sets output, variable, register and execute mathematical operations."},
        {"blanks and control characters around", true, "\t SET \r\n", 7,
         "It sets output, variable, register and execute mathematical operations."},
        {"ELSE shares the IF entry", true, " ELSE", 15,
         "It compares status of inputs, outputs, variables, modbus "
         "registers. When condition is fulfilled, next program lines "
         "are executed up to ENDIF command (to ELSE if exist)"},
        {"ENDWHILE shares the WHILE entry", true, "ENDWHILE", 6,
         "It compares state of inputs, outputs, variables and "
         "registers. As long as condition is fulfilled there "
         "is a loop between WHILE and ENDWHILE"},
        {"case matters", true, " set", 0, ""},
        {"unknown", true, "MOVE", 0, ""},
        {"a register", false, "STATUS", 1, "Not used"},
        {"register key is not trimmed", false, " OUT", 0, ""},
        {"LinAcc has no text", false, "LinAcc", 0, ""},
        {"VisionNo shares the vision entry", false, "VisionNo", 10,
         " Values read from external vision system, sent to port COM1 in ASCII format"},
        {"a command name is no register", false, "SET", 0, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        QStringList lines;
        if (r.command)
            GetCommandHelp(QString::fromUtf8(r.key), &lines);
        else
            GetRegisterHelp(QString::fromUtf8(r.key), &lines);
        EXPECT_EQ(int(lines.size()), r.lines);
        // value(0) gives an empty string when the list is empty, so rows without a text need no
        // branch of their own; lines[0] would be out of range there.
        EXPECT_EQ(lines.value(0), QString::fromUtf8(r.first));
        const QString joined =
            r.command ? GetCommandHelp(QString::fromUtf8(r.key)) : GetRegisterHelp(QString::fromUtf8(r.key));
        // The form that returns one string must agree with the list form: the same lines with a
        // line feed between them, and an empty string for an unknown key.
        EXPECT_EQ(joined, lines.join('\n'));
    }
}

// Wording, odd spelling, spacing and mixed languages are all part of what is compared, so tidying
// a text in the data fails here.
TEST(ReferenceTexts, TheSystemsOwnTextsAsTheyStand)
{
    QStringList lines;
    GetCommandHelp("MOVEPTP", &lines);
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[5], "MOVEPTP 1  \t - setting No. 1 position from position table");
    // Emptied before the next lookup so that the indexes count from the first line of the new
    // text.
    lines.clear();
    GetCommandHelp("DELAY", &lines);
    EXPECT_EQ(lines[5], QString::fromUtf8("DELAY 0.1 - opóźnienie 0.1 sek."));
    lines.clear();
    GetCommandHelp("RETURN", &lines);
    EXPECT_EQ(lines[3], "MAIN::");
    lines.clear();
    GetRegisterHelp("StatM", &lines);
    EXPECT_EQ(lines[13], QString::fromUtf8(" 9 (M_POS_LIML) – achieved L end position"));
    EXPECT_EQ(lines[15], "  ");
    EXPECT_EQ(lines[17], "IF StatM1 = 4  - condition is fulfilled when M1 will achieve position ");
    lines.clear();
    GetRegisterHelp("CFGINT_TICK", &lines);
    EXPECT_EQ(lines[3], "ACCESS: zapis/odczyt");
    lines.clear();
    GetRegisterHelp("PosM", &lines);
    EXPECT_EQ(lines[2], "PAREMETR:  PosM1...PosM4");
}

TEST(ReferenceTexts, EveryInstructionAndEveryRegisterButLinAccHasOneEntry)
{
    for (const CommandEntry& c : InstructionTable) {
        int entries = 0;
        // QLatin1String compares the characters, where the bare pointers would compare addresses.
        // Each match adds 1, so a missing key gives 0 and a key held twice gives 2.
        for (const RefEntry& e : CommandReference())
            for (const char* k : e.Keys)
                entries += QLatin1String(k) == QLatin1String(c.Name);
        EXPECT_EQ(entries, 1) << c.Name;
    }
    for (const RegisterEntry& r : RegisterTable) {
        int entries = 0;
        for (const RefEntry& e : RegisterReference())
            for (const char* k : e.Keys)
                entries += QLatin1String(k) == QLatin1String(r.Name);
        EXPECT_EQ(entries, QLatin1String(r.Name) == QLatin1String("LinAcc") ? 0 : 1) << r.Name;
    }
    // The loops start from the keywords and would not notice an entry whose keys match none of
    // them; these totals do. An entry can hold several keys, as the one for IF and ELSE does.
    EXPECT_EQ(CommandReference().size(), 23u);
    EXPECT_EQ(RegisterReference().size(), 31u);
}

/*
 * Pins the exact texts produced for compile results: error lines, the warning line for a newly set
 * variable, and the English summary texts looked up by their IDS keys. A parameterised test sends
 * each pair of result code and line through CompileErrorLine, while two plain tests call
 * CompileWarningLine and EnglishEditorText directly. The tests share no data, so they can run in
 * any order. Error and warning lines take a zero-based line and print it counted from one.
 */
#include "language/compiler.h"
#include "language/messages.h"

#include <gtest/gtest.h>

namespace {

// The result may carry the error bit 0x80 or come without it: 0x8B is 0x80 + 11 and prints as
// ERROR 11, while a bare 12 prints as ERROR 12.
struct MessageCase {
    int result;
    int line;
    const char* text;
};

class ErrorLine : public ::testing::TestWithParam<MessageCase> {};

TEST_P(ErrorLine, IsTheFixedText)
{
    const MessageCase& c = GetParam();
    // The conversion to std::string makes this a comparison by content, not by pointer, with
    // blanks and punctuation included.
    EXPECT_EQ(CompileErrorLine(c.result, c.line).toStdString(), c.text);
}

// Spelling, doubled blanks and trailing blanks are part of each expected text, so a reworded
// message must be changed here too. Both overflow results print number 11; only the limit in the
// text tells them apart, 1000 for 0x8B and 10000 for kSourceLinesOverflow. Near the end, 0x80,
// 0x83, 0x85, 0x8A and 0xB4 are 0, 3, 5, 10 and 52 with the error bit set. These have no text of
// their own, so the line drops the number as well.
INSTANTIATE_TEST_SUITE_P(EveryCode, ErrorLine, ::testing::Values(
    MessageCase{4, 0, "Line 1 : ERROR 4: Incorrect definition (check it does not contain the label names or reserved characters)"},
    MessageCase{0x8B, 2, "Line 3 : ERROR 11: Program lines overflow (1000 linii)"},
    MessageCase{kSourceLinesOverflow | kErrorBit, 10000, "Line 10001 : ERROR 11: Program lines overflow (10000 linii)"},
    MessageCase{12, 0, "Line 1 : ERROR 12: Unrecognized function"},
    MessageCase{13, 0, "Line 1 : ERROR 13: Undefined symbol"},
    MessageCase{14, 0, "Line 1 : ERROR 14: Undefined characters after the command"},
    MessageCase{15, 0, "Line 1 : ERROR 15: Illegal character in the name"},
    MessageCase{16, 0, "Line 1 : ERROR 16: Name reserved for the variable"},
    MessageCase{17, 0, "Line 1 : ERROR 17: Unrecognized variable"},
    MessageCase{18, 0, "Line 1 : ERROR 18: Wrong label"},
    MessageCase{19, 0, "Line 1 : ERROR 19: The label can not be a number"},
    MessageCase{20, 0, "Line 1 : ERROR 20: Reserved or incorrect label name"},
    MessageCase{21, 0, "Line 1 : ERROR 21: The label can not end the program"},
    MessageCase{22, 0, "Line 1 : ERROR 22: Multiple occurrences of the same label"},
    MessageCase{23, 0, "Line 1 : ERROR 23: Missing or incorrect value of the WAIT function arugmentu"},
    MessageCase{24, 0, "Line 1 : ERROR 24: Unrecognized characters after the command"},
    MessageCase{25, 0, "Line 1 : ERROR 25: Incorrect or non-existent label jump"},
    MessageCase{0x9A, 11, "Line 12 : ERROR 26: Invalid command SET function"},
    MessageCase{27, 0, "Line 1 : ERROR 27: Missing \"= \" after the command"},
    MessageCase{28, 0, "Line 1 : ERROR 28: Too small or too large quantity function arguments"},
    MessageCase{29, 0, "Line 1 : ERROR 29: Missing or incorrect numerical value of the SET"},
    MessageCase{30, 39, "Line 40 : ERROR 30: Exceeded the number of variables (Maks. 128)"},
    MessageCase{31, 0, "Line 1 : ERROR 31: Exceeded the numerical value. The maximum value is (+/-)16777216"},
    MessageCase{32, 0, "Line 1 : ERROR 32: Invalid Modbus register address"},
    MessageCase{33, 0, "Line 1 : ERROR 33: Wrong operator SET function - should be\"=\" "},
    MessageCase{34, 0, "Line 1 : ERROR 34: Wrong operator IF function - should be \"=\" lub \"<\" lub \">\" "},
    MessageCase{35, 0, "Line 1 : ERROR 35: The value of X invalid or out of range "},
    MessageCase{36, 0, "Line 1 : ERROR 36: The value of Y invalid or out of range "},
    MessageCase{37, 0, "Line 1 : ERROR 37: The value of Z invalid or out of range "},
    MessageCase{38, 0, "Line 1 : ERROR 38: The value of RZ invalid or out of range "},
    MessageCase{39, 0, "Line 1 : ERROR 39: Unattainable robot position"},
    MessageCase{40, 0, "Line 1 : ERROR 40: The variable name can not be the same as the name of an existing position"},
    MessageCase{41, 0, "Line 1 : ERROR 41: No records found - wrong name or position does not exist in the table position"},
    MessageCase{42, 0, "Line 1 : ERROR 42: Invalid argument of the motion command (the correct is ABS M1 500)"},
    MessageCase{43, 0, "Line 1 : ERROR 43: Invalid argument of BRAKE/STOP command  (eg correct record. BRAKE M1)"},
    MessageCase{44, 0, "Line 1 : ERROR 44: Variable is used only for reading "},
    MessageCase{0xAD, 0, "Line 1 : ERROR 45:  The interrupt label must be finished by command RETURN"},
    MessageCase{46, 0, "Line 1 : ERROR 46: No end condition of IF - ENDIF"},
    MessageCase{47, 0, "Line 1 : ERROR 47: No end condition of WHILE - ENDWHILE"},
    MessageCase{48, 0, "Line 1 : ERROR 48: Error IF - ELSE - ENDIF"},
    MessageCase{49, 0, "Line 1 : ERROR 49: Redundant end condition WHILE - ENDWHILE"},
    MessageCase{0xB2, 0, "Line 1 : ERROR 50: Wrong decimal symbol (use '.' instead  ',')"},
    MessageCase{0xB3, 0, "Line 1 : ERROR 51: Variable name too long"},
    // codes without a text
    MessageCase{0xFE, 6, "Line 7 : ERROR: Unidentified error"},
    MessageCase{0x80, 0, "Line 1 : ERROR: Unidentified error"},
    MessageCase{0x83, 0, "Line 1 : ERROR: Unidentified error"},
    MessageCase{0x85, 0, "Line 1 : ERROR: Unidentified error"},
    MessageCase{0x8A, 0, "Line 1 : ERROR: Unidentified error"},
    MessageCase{0xB4, 0, "Line 1 : ERROR: Unidentified error"},
    MessageCase{0x800A, 0, "Line 1 : ERROR: Unidentified error"}));

// The same code is tried with and without its high bit: 0x800A and plain 10 must both give the
// warning. As an error, 0x800A is unidentified, so the caller has to choose the right function for
// it.
TEST(WarningLine, NamesTheNewVariable)
{
    EXPECT_EQ(CompileWarningLine(0x800A, 4, "COUNTER").toStdString(), "Line 5 : WARNING Set variable : \"COUNTER\"");
    EXPECT_EQ(CompileWarningLine(10, 0, "A").toStdString(), "Line 1 : WARNING Set variable : \"A\"");
    // A different code keeps the line prefix but gets no warning text, and the variable name is
    // not shown.
    EXPECT_EQ(CompileWarningLine(0x800B, 0, "A").toStdString(), "Line 1 : ");
    // the 8-bit name shows as its Windows-1250 letters
    EXPECT_EQ(CompileWarningLine(10, 0, "\xA3UK"), QStringLiteral("Line 1 : WARNING Set variable : \"\u0141UK\""));
}

// The blanks and commas at the ends of these texts matter, because numbers are evidently meant to
// go between them, as in "commands " followed by ", variables ".
TEST(EditorTexts, EnglishSummaryTexts)
{
    EXPECT_EQ(EnglishEditorText("IDS_82"), "Compilation ERROR");
    EXPECT_EQ(EnglishEditorText("IDS_84"), "Program size: commands ");
    EXPECT_EQ(EnglishEditorText("IDS_85"), ", variables ");
    EXPECT_EQ(EnglishEditorText("IDS_86"), ", labels ");
    EXPECT_EQ(EnglishEditorText("IDS_87"), ", positions ");
    EXPECT_EQ(EnglishEditorText("IDS_88"), "Compilation completed SUCCESSFULLY");
    // A key without a text gives an empty string, not the key itself.
    EXPECT_TRUE(EnglishEditorText("IDS_83").isEmpty());
}

} // namespace

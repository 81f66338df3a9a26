/*
 * Checks how a program line is cut into tokens and how the keyword tables behind the language are
 * laid out and searched. TokenizeLine returns 0, 50 or 51 and fills a list in which operators and
 * function names may be moved behind their operands, so the list is not simply the line in order.
 * The lookups return a table row, or -1 when nothing matches, and the row then gives the code.
 * CheckReservedName returns an error code instead.
 */
#include "language/keywords.h"
#include "language/tokenizer.h"

#include <gtest/gtest.h>

namespace {

// The separator can also occur inside a token: the operator "+|" shows up as a final "+|" in the
// joined text.
std::string Join(const TokenList& t)
{
    std::string s;
    for (size_t i = 0; i < t.size(); ++i)
        s += (i ? "|" : "") + t[i];
    return s;
}

struct TokenCase {
    const char* line;
    const char* tokens; // joined with '|'
    int result;
};

class Tokenize : public ::testing::TestWithParam<TokenCase> {};

TEST_P(Tokenize, SplitsAndOrders)
{
    const TokenCase& c = GetParam();
    // Starts with a leftover token to prove that the list is emptied first, even when the line
    // yields nothing, as with ")".
    TokenList tokens{"stale"};
    EXPECT_EQ(TokenizeLine(c.line, &tokens), c.result) << c.line;
    EXPECT_EQ(Join(tokens), c.tokens) << c.line;
}

// The order depends on the statement: after SET, "A + B" stays A, +, B, while without SET it
// becomes A, B, +. With a third operand, even after SET, both plus signs go last and C comes
// before B. Any later stage that reads the tokens relies on these exact orders.
INSTANTIATE_TEST_SUITE_P(LineShapes, Tokenize, ::testing::Values(
    TokenCase{"SET X = A + B", "SET|X|=|A|+|B", 0},
    TokenCase{"SET X = max(A, B)", "SET|X|=|A|max|B", 0},
    TokenCase{"SET X = sqrt(A)", "SET|X|=|A|sqrt", 0},
    TokenCase{"SET OUT1 = ON", "SET|OUT1|=|ON", 0},
    TokenCase{"IF IN1 >= 5", "IF|IN1|>=|5", 0},
    TokenCase{"WAIT $I20 > 500", "WAIT|$I20|>|500", 0},
    TokenCase{"VABS M1 -5", "VABS|M1|-5", 0},
    TokenCase{"MOVEPTP @POS1", "MOVEPTP|@POS1", 0},
    TokenCase{"MAIN:", "MAIN|:", 0},
    TokenCase{"#SPEED 100", "#SPEED|100", 0},
    TokenCase{"X = A + B", "X|=|A|B|+", 0},
    TokenCase{"SET X = A + B + C", "SET|X|=|A|C|B|+|+", 0}));

// Blanks decide what a minus is: "2-1" gives 2 and -1, while "2 - 1" gives an operator behind its
// operands. They matter for calls too: "max(A, B)" puts max between its arguments, "max (A, B)" in
// front of them. Inside brackets a comma separates arguments, so "max(1,5)" has two. A tab is not
// a blank here but is treated as an operator.
INSTANTIATE_TEST_SUITE_P(EdgeCases, Tokenize, ::testing::Values(
    // a comma after a number before any "(" stops the scan; what was found is delivered
    TokenCase{"1,5", "", 50},
    TokenCase{"SET X = 1,5", "SET|X|=", 50},
    TokenCase{"max(1,5)", "1|5|max", 0},
    TokenCase{"SET X = max(A, 1,5)", "SET|X|=|A|5|1|max", 0},
    TokenCase{"2-1", "2|-1", 0},
    TokenCase{"2 - 1", "2|1|-", 0},
    TokenCase{"A-5", "A|-5", 0},
    TokenCase{".5", "5|.", 0},
    TokenCase{"1.2.3", "1.2.3", 0},
    TokenCase{"IF A<>B", "IF|A|<|>|B", 0},
    TokenCase{"A=>B", "A|=|>|B", 0},
    TokenCase{"max (A, B)", "max|A|B", 0},
    TokenCase{"5A", "5|A", 0},
    TokenCase{"A5", "A5", 0},
    TokenCase{"$I 10", "$I|10", 0},
    TokenCase{"A\tB", "A|B|\t", 0},
    TokenCase{"OUT1==1", "OUT1|=|=|1", 0},
    TokenCase{"X = A >> B", "X|=|A|B|>>", 0},
    TokenCase{"X = A << B", "X|=|A|B|<<", 0},
    TokenCase{"X = A && B", "X|=|A|B|&&", 0},
    TokenCase{"X = A +| B", "X|=|A|B|+|", 0},
    TokenCase{"SET X = !A", "SET|X|=|A|!", 0},
    // an unmatched ")" or "," only moves the pending operators
    TokenCase{")", "", 0},
    TokenCase{",", "", 0},
    TokenCase{"A + ) B", "A|+|B", 0},
    TokenCase{"f(A", "A|(|f", 0},
    TokenCase{"a\xB3" "b", "a|b|\xB3", 0}));

TEST(Tokenize, TokenLengthLimitIsForty)
{
    TokenList tokens;
    const std::string forty(40, 'A');
    EXPECT_EQ(TokenizeLine("SET " + forty + " = 1", &tokens), 0);
    EXPECT_EQ(tokens[1], forty);
    EXPECT_EQ(TokenizeLine("SET " + forty + "B = 1", &tokens), 51);
    // A name of 41 characters gives 51, but the scan goes on and still delivers all four tokens.
    EXPECT_EQ(tokens.size(), 4u);
    // 51 replaces an earlier 50
    EXPECT_EQ(TokenizeLine(std::string(41, '1') + ",5", &tokens), 50); // the number never reached the queue
    // Here the long name is complete before "1,5" stops the scan, so both errors apply and 51 is
    // the one returned.
    EXPECT_EQ(TokenizeLine(forty + "B 1,5", &tokens), 51);
}

// Row and code are separate numbers: ELSE is in row 2 with opcode 4, and PROGRESET comes last of
// those checked with opcode 13. Inserting or sorting rows would break these expectations.
TEST(Keywords, TablesKeepTheirRowsAndCodes)
{
    EXPECT_STREQ(InstructionTable[0].Name, "SET");
    EXPECT_STREQ(InstructionTable[2].Name, "ELSE");
    EXPECT_EQ(InstructionTable[2].Opcode, 4);
    EXPECT_STREQ(InstructionTable[24].Name, "DOARC");
    EXPECT_EQ(InstructionTable[24].Opcode, 29);
    EXPECT_STREQ(InstructionTable[25].Name, "PROGRESET");
    EXPECT_EQ(InstructionTable[25].Opcode, 13);

    EXPECT_EQ(RegisterTable[FindRegister("TIMA")].Code, 50);
    EXPECT_EQ(RegisterTable[FindRegister("TIMB")].Code, 51);
    EXPECT_EQ(RegisterTable[FindRegister("CFGINT_IN")].Code, 20);
    EXPECT_EQ(RegisterTable[FindRegister("VisionA")].Code, 43);
    EXPECT_EQ(RegisterTable[FindRegister("XENC")].ReadOnly, 1);
    EXPECT_EQ(RegisterTable[FindRegister("OUTPUTS")].Indexed, 0);
    // no register has a code of 17..19, 23..29 or 44..49
    for (const RegisterEntry& r : RegisterTable)
        EXPECT_TRUE(r.Code <= 16 || (r.Code >= 20 && r.Code <= 22) || (r.Code >= 30 && r.Code <= 43) || r.Code >= 50)
            << r.Name;

    // Inputs count from 1 but results from 0: INT_IN1 to INT_IN31 end at 30, and INT_MODBUS and
    // INT_TICK follow with 31 and 32.
    EXPECT_EQ(FindInterruptName("INT_IN1"), 0);
    EXPECT_EQ(FindInterruptName("INT_IN31"), 30);
    EXPECT_EQ(FindInterruptName("INT_IN32"), -1);
    EXPECT_EQ(FindInterruptName("INT_MODBUS"), 31);
    EXPECT_EQ(FindInterruptName("INT_TICK"), 32);

    EXPECT_STREQ(NamedConstantTable[0].Name, "OFF");
    EXPECT_STREQ(NamedConstantTable[18].Name, "HIGH");
    EXPECT_STREQ(NamedConstantTable[18].Value, "4");
}

TEST(Keywords, OperatorCodesAreTheSumsOfTheirCharacters)
{
    for (const OperatorEntry* table : {CompareOperatorTable, OperatorTable}) {
        // Only the first 12 rows of OperatorTable are held to the full sum. The code of sqrt is
        // its sum of 458 less 256, which is 202.
        const int rows = table == CompareOperatorTable ? kCompareOperatorCount : 12;
        for (int i = 0; i < rows; ++i) {
            int sum = 0;
            for (const char* p = table[i].Text; *p; ++p)
                sum += static_cast<unsigned char>(*p);
            EXPECT_EQ(table[i].Code, sum) << table[i].Text;
        }
    }
    // Codes are not unique: ">>" is 62 + 62 = 124, the same as "|", so a code alone can't tell
    // which operator was written.
    EXPECT_EQ(OperatorTable[FindOperator(">>")].Code, OperatorTable[FindOperator("|")].Code);
    EXPECT_EQ(OperatorTable[FindOperator("sqrt")].Code, 202);
    EXPECT_EQ(FindOperator(""), -1);
}

TEST(Keywords, LookupsAreCaseSensitiveAndWhole)
{
    EXPECT_EQ(FindInstruction("set"), -1);
    EXPECT_EQ(FindInstruction("Set"), -1);
    EXPECT_EQ(FindRegister("out"), -1);
    EXPECT_EQ(FindRegister("OUT1"), -1);

    // 16 means a reserved word and 15 an illegal character, the same numbers the error texts use.
    // Only whole names are reserved, so "OUT1" passes although "OUT" does not.
    EXPECT_EQ(CheckReservedName("SET"), 16);
    EXPECT_EQ(CheckReservedName("OUT"), 16);
    EXPECT_EQ(CheckReservedName("OUT1"), 0);
    EXPECT_EQ(CheckReservedName("set"), 0);
    EXPECT_EQ(CheckReservedName("A/;B"), 15);
    EXPECT_EQ(CheckReservedName("A B"), 15);
    EXPECT_EQ(CheckReservedName("A\tB"), 15);
    EXPECT_EQ(CheckReservedName("A.B"), 15);
    EXPECT_EQ(CheckReservedName("#A"), 15);
    // An empty name is not rejected here, so a caller that needs a name must check for that
    // itself.
    EXPECT_EQ(CheckReservedName(""), 0);

    // The test is for the upper-case start "INT_", underscore included, so "INT" alone fails.
    EXPECT_TRUE(IsInterruptLabelName("INT_X"));
    EXPECT_FALSE(IsInterruptLabelName("int_IN1"));
    EXPECT_FALSE(IsInterruptLabelName("INT"));
}

} // namespace

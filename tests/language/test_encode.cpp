/*
 * Checks how single source lines become 16-byte compiled records and which result code comes with
 * them. Encoder prepares a compiler with aliases, two positions, one label and the variables A and
 * B; its Encode classifies a line, drops the leading token and hands the rest to EncodeCommand.
 * The table-driven test compares the result and the record's hex text for each listed line. The
 * tests after it keep one Encoder over several calls, because a line that creates a variable
 * changes what later lines mean, and the last one calls EncodeOperand directly.
 */
#include "langtest.h"

#include <gtest/gtest.h>

namespace {

// Encodes one command line as the second pass does; the result is EncodeCommand's, or
// ClassifyLine's when the line is no command.
struct Encoder : CompilerFixture {
    Encoder()
    {
        // ON and M_POS_OK in the cases below rely on aliases: they encode as the integers 1 and 4.
        c->LoadPredefinedAliases();
        // MOVEPTP @P0 encodes as the number 1 and @HOME as 0. The "x" texts in the P0 row do not
        // hinder that, so finding a position by name does not depend on numeric coordinates.
        positions.SetDataRows({{"0", "HOME", "0", "0", "0", "0"}, {"1", "P0", "1", "2", "x", "x"}});
        // Written straight into the table, because no label line is processed here. The 7 is what
        // JUMP MAIN must carry, as bytes 07 00.
        c->LabelTable[0] = sLabel{"MAIN", 7};
        c->LabelCount = 1;
        // The order fixes the indices the expected bytes contain: A is FD 00 00, B is FD 01 00,
        // and the next new variable gets index 2.
        c->AddVariable("A"); // 0
        c->AddVariable("B"); // 1
    }
    // Clears the record before classifying, so a record reused for several lines keeps nothing
    // from the previous one, and a line that is no command leaves it all zero.
    int Encode(const std::string& line, CompiledInstruction* rec)
    {
        int opcode = 0;
        std::string label;
        TokenList tokens;
        *rec = CompiledInstruction{};
        const int kind = c->ClassifyLine(line, &opcode, &label, &tokens);
        if (kind != LineCommand)
            return kind;
        // Removes the token of the command itself, which opcode already stands for. "A = IN3" goes
        // through the same erase and still keeps its target, so for a SET without its keyword the
        // list also has a token in front of A.
        tokens.erase(tokens.begin());
        return c->EncodeCommand(opcode, rec, tokens);
    }
};

struct RecordCase {
    const char* line;
    // 0 is success. An error number appears with 0x80 added: error 30 is expected as 0x9E.
    int result;
    const char* bytes; // the record's first bytes; the rest are 0
};

// Sixteen two-digit bytes with 15 spaces between them make 47 characters. "01 00 00 00" has 11, so
// twelve rounds of 3 characters reach 47 exactly. The text must have single spaces and none at the
// end, or the length steps past 47 and the comparison fails.
std::string Padded(std::string bytes)
{
    while (bytes.size() < 16 * 3 - 1)
        bytes += bytes.empty() ? "00" : " 00";
    return bytes;
}

// One test body serves both lists, the encodable lines and the refused ones, so a refused line has
// its record checked too.
class EncodeRecord : public ::testing::TestWithParam<RecordCase> {};

TEST_P(EncodeRecord, GivesTheRecordBytes)
{
    // A new compiler for each case, so that a variable created by one line cannot shift indices or
    // make an unknown name such as C known in another.
    Encoder e;
    const RecordCase& c = GetParam();
    CompiledInstruction rec;
    // EXPECT instead of ASSERT, so a wrong result code does not hide the byte comparison. The line
    // is printed because the generated test names carry only a number.
    EXPECT_EQ(e.Encode(c.line, &rec), c.result) << c.line;
    EXPECT_EQ(Hex(rec), Padded(c.bytes)) << c.line;
}

// "SET A = B - 2.5" reads as opcode 01, target FD with index 0, operand FD with index 1, 2D for
// "-", then FF and 2.5 as a little-endian float, 00 00 20 40. Number texts with a decimal point
// have type FF and whole ones FE, yet both store a float. Without an operator, F9 F9 fills the
// places of the operator and the second operand's type; acos(B) has its operator D0 and only the
// second F9.
INSTANTIATE_TEST_SUITE_P(Instructions, EncodeRecord, ::testing::Values(
    // SET: target, operand, operator, operand
    RecordCase{"SET OUT1 = 1", 0, "01 00 01 00 00 FE 00 00 80 3F F9 F9"},
    RecordCase{"SET OUT1 = ON", 0, "01 00 01 00 00 FE 00 00 80 3F F9 F9"},
    RecordCase{"SET A = B - 2.5", 0, "01 FD 00 00 00 FD 01 00 00 00 2D FF 00 00 20 40"},
    RecordCase{"SET A = B >> 2", 0, "01 FD 00 00 00 FD 01 00 00 00 7C FE 00 00 00 40"},
    RecordCase{"SET A = B | 2", 0, "01 FD 00 00 00 FD 01 00 00 00 7C FE 00 00 00 40"},
    RecordCase{"SET A = min(B, $R3)", 0, "01 FD 00 00 00 FD 01 00 00 00 C8 FA 03 00 00 00"},
    RecordCase{"SET A = acos(B)", 0, "01 FD 00 00 00 FD 01 00 00 00 D0 F9"},
    RecordCase{"SET $I10 = 100", 0, "01 FC 0A 00 00 FE 00 00 C8 42 F9 F9"},
    RecordCase{"SET $D65535 = $R70000", 0, "01 FB FF FF 00 FA 70 11 00 00 F9 F9"},
    RecordCase{"SET TIMA16 = 16777215", 0, "01 32 10 00 00 FE FF FF 7F 4B F9 F9"},
    RecordCase{"SET OUT248 = CircX", 0, "01 00 F8 00 00 1F 00 00 00 00 F9 F9"},
    RecordCase{"SET A = -0.5", 0, "01 FD 00 00 00 FF 00 00 00 BF F9 F9"},
    RecordCase{"A = IN3", 0, "01 FD 00 00 00 02 03 00 00 00 F9 F9"},
    // conditions
    RecordCase{"IF IN1 = 1", 0, "02 02 01 00 00 00 3D FE 00 00 80 3F 00 00 00 00"},
    RecordCase{"WHILE A <= AIN2", 0, "05 FD 00 00 00 00 79 04 02 00 00 00 00 00 00 00"},
    RecordCase{"WAIT $I20 > 500", 0, "07 FC 14 00 00 00 3E FE 00 00 FA 43 00 00 00 00"},
    RecordCase{"IF StatM1 >= M_POS_OK", 0, "02 0C 01 00 00 00 7B FE 00 00 80 40 00 00 00 00"},
    // no arguments
    RecordCase{"ELSE", 0, "04 00 00 00"},
    RecordCase{"ENDIF", 0, "03 00 00 00"},
    RecordCase{"ENDWHILE", 0, "06 00 00 00"},
    RecordCase{"RETURN", 0, "0A 00 00 00"},
    RecordCase{"END", 0, "0C 00 00 00"},
    RecordCase{"PROGRESET", 0, "0D 00 00 00"},
    RecordCase{"WAITPOS", 0, "15 00 00 00"},
    // one operand
    RecordCase{"DELAY 0.1", 0, "08 FF CD CC CC 3D 00 00"},
    RecordCase{"DELAY A", 0, "08 FD 00 00 00 00 00 00"},
    RecordCase{"DELAY 100 200", 0, "08 FE 00 00 C8 42 00 00"},
    RecordCase{"JUMP MAIN", 0, "09 07 00 00 00 00 00 00"},
    // axis and value
    RecordCase{"VABS M1 10", 0, "0F 06 01 FE 00 00 20 41"},
    RecordCase{"HOME M4 B", 0, "0E 06 04 FD 01 00 00 00"},
    RecordCase{"PREL M2 $D7", 0, "12 06 02 FB 07 00 00 00"},
    RecordCase{"BRAKE M2", 0, "13 06 02 00"},
    RecordCase{"STOP OUT7", 0, "14 00 07 00"},
    // positions by name or operand
    RecordCase{"MOVEPTP @P0", 0, "16 FE 00 00 80 3F 00 00"},
    RecordCase{"MOVELIN @HOME", 0, "17 FE 00 00 00 00 00 00"},
    RecordCase{"MOVELIN_REL A", 0, "18 FD 00 00 00 00 00 00"},
    RecordCase{"MOVETOCIRC 3", 0, "19 FE 00 00 40 40 00 00"},
    RecordCase{"DOCIRC $R2", 0, "1A FA 02 00 00 00 00 00"},
    RecordCase{"DOARC 0.5", 0, "1D FF 00 00 00 3F 00 00"}));

// Errors leave the argument bytes zero; the opcode stays.
INSTANTIATE_TEST_SUITE_P(Errors, EncodeRecord, ::testing::Values(
    RecordCase{"SET IN1 = 1", 0xAC, "01 00 00 00"},
    RecordCase{"SET #X = 1", 0x8F, "01 00 00 00"},
    RecordCase{"SET IN = 1", 0x90, "01 00 00 00"},
    RecordCase{"SET 5 = 1", 0x9A, "01 00 00 00"},
    RecordCase{"SET A = 16777216", 0x9F, "01 00 00 00"},
    RecordCase{"SET A = -16777216", 0x9F, "01 00 00 00"},
    RecordCase{"SET A = C", 0x91, "01 00 00 00"},
    RecordCase{"SET A = A ^ B", 0x9A, "01 00 00 00"},
    RecordCase{"SET A = A + B + A", 0x9C, "01 00 00 00"},
    RecordCase{"SET A", 0x9C, "01 00 00 00"},
    RecordCase{"SET A 1", 0x9C, "01 00 00 00"},
    RecordCase{"SET A > 1", 0xA1, "01 00 00 00"},
    RecordCase{"SET $r10 = 1", 0xA0, "01 00 00 00"},
    RecordCase{"SET $X1 = 1", 0xA0, "01 00 00 00"},
    RecordCase{"SET OUT249 = 1", 0x9A, "01 00 00 00"},
    RecordCase{"SET A = IN", 0x91, "01 00 00 00"},
    RecordCase{"SET HOME = 1", 0xA8, "01 00 00 00"},
    RecordCase{"IF A <> B", 0x9C, "02 00 00 00"},
    RecordCase{"WAIT IN1 == 1", 0x9C, "07 00 00 00"},
    RecordCase{"IF A B C", 0xA2, "02 00 00 00"},
    RecordCase{"WHILE Q < 1", 0x91, "05 00 00 00"},
    RecordCase{"END 1", 0x8E, "0C 00 00 00"},
    RecordCase{"ENDIF A", 0x8E, "03 00 00 00"},
    RecordCase{"JUMP", 0x99, "09 00 00 00"},
    RecordCase{"JUMP MAIN MAIN", 0x99, "09 00 00 00"},
    RecordCase{"JUMP NOWHERE", 0x99, "09 00 00 00"},
    RecordCase{"VABS M5 10", 0xAA, "0F 00 00 00"},
    RecordCase{"VABS X 10", 0xAA, "0F 00 00 00"},
    RecordCase{"VABS OUT1 10", 0xAA, "0F 00 00 00"},
    RecordCase{"VABS M1 C", 0x91, "0F 00 00 00"},
    RecordCase{"BRAKE 5", 0xAB, "13 00 00 00"},
    RecordCase{"STOP C", 0xAB, "14 00 00 00"},
    RecordCase{"BRAKE M300", 0x9A, "13 00 00 00"},
    RecordCase{"MOVEPTP @NONE", 0xA9, "16 00 00 00"},
    RecordCase{"MOVEPTP @p0", 0xA9, "16 00 00 00"},
    RecordCase{"DOCIRC C", 0x91, "1A 00 00 00"},
    // a missing argument or a number text that is no number: the line's encoding fails
    RecordCase{"DELAY", 0xFE, "08 00 00 00"},
    RecordCase{"HOME M1", 0xFE, "0E 00 00 00"},
    RecordCase{"HOME", 0xFE, "0E 00 00 00"},
    RecordCase{"BRAKE", 0xFE, "13 00 00 00"},
    RecordCase{"MOVEPTP", 0xFE, "16 00 00 00"},
    RecordCase{"SET A = -", 0xFE, "01 00 00 00"},
    RecordCase{"DELAY .", 0xFE, "08 00 00 00"},
    RecordCase{"VABS -", 0xFE, "0F 00 00 00"}));

// The calls build on each other: X has to be new in the first line and known in the second, so
// they share one Encoder and their order matters.
TEST(EncodeOperand, NewTargetBecomesAVariableWithAWarning)
{
    Encoder e;
    CompiledInstruction rec;
    // 0x800A does not stop the encoding: the record is complete, whereas an error leaves
    // everything after the opcode zero.
    EXPECT_EQ(e.Encode("SET X = 5", &rec), 0x800A);
    EXPECT_EQ(e.c->FindVariable("X"), 2);
    EXPECT_EQ(e.c->LastNewVariable, "X");
    EXPECT_EQ(Hex(rec), "01 FD 02 00 00 FE 00 00 A0 40 F9 F9 00 00 00 00");
    EXPECT_EQ(e.Encode("SET X = 6", &rec), 0);

    // OUTPUTS takes no index, so OUTPUTS1 is a name of the user's
    EXPECT_EQ(e.Encode("SET OUTPUTS1 = 1", &rec), 0x800A);
    // the target is created before the second "=" is refused
    EXPECT_EQ(e.Encode("SET Y == 1", &rec), 0x91);
    // Y stays in the table although its line failed, and the failure's 0x91 is returned in place
    // of 0x800A. A refused line can therefore still use up a variable slot.
    EXPECT_NE(e.c->FindVariable("Y"), kNotFound);
    // a name of the position table is no variable name
    EXPECT_EQ(e.Encode("SET P0 = 1", &rec), 0xA8);
    // Unlike Y above, P0 is refused before a variable is created.
    EXPECT_EQ(e.c->FindVariable("P0"), kNotFound);
}

TEST(EncodeOperand, VariableTableFullGivesError30)
{
    Encoder e;
    // Starts at the current count, 2, so the added names run from V2 up and the table ends exactly
    // full.
    for (int i = e.c->VariableCount; i < kMaxVariables; ++i)
        e.c->AddVariable("V" + std::to_string(i));
    CompiledInstruction rec;
    // An existing name needs no new slot, so a full table must not disturb it.
    EXPECT_EQ(e.Encode("SET V2 = 1", &rec), 0);
    EXPECT_EQ(e.Encode("SET NEWONE = 1", &rec), 0x9E);
    EXPECT_EQ(e.c->VariableCount, kMaxVariables);
}

TEST(EncodeOperand, KindsAndIndices)
{
    Encoder e;
    // Shared by all calls below, so they are inspected only after a call that returned 0.
    OperandRef o;
    int kind = 0;
    // Called directly, EncodeOperand gives plain error numbers: 32 here is the 0xA0 that a SET
    // line with a bad "$" address returns.
    EXPECT_EQ(e.c->EncodeOperand("12", false, &o, &kind), 0);
    EXPECT_EQ(kind, OperandInteger);
    EXPECT_EQ(e.c->EncodeOperand("1.", false, &o, &kind), 0);
    // The point decides the kind, not the value: "1." is decimal although it equals 1.
    EXPECT_EQ(kind, OperandDecimal);
    EXPECT_EQ(o.Value, 1.0f);
    EXPECT_EQ(e.c->EncodeOperand("1,5", false, &o, &kind), 50);
    // A leading plus is refused, though a leading minus is accepted, as in "SET A = -0.5".
    EXPECT_EQ(e.c->EncodeOperand("+5", false, &o, &kind), 50);
    // 2^24 - 1 is the largest whole number taken; the error cases refuse 16777216 with either
    // sign. Up to 2^24 a float holds every whole number exactly.
    EXPECT_EQ(e.c->EncodeOperand("16777215", false, &o, &kind), 0);
    // "$" with a tail that is no integer is a bad address, also when it is no number at all
    EXPECT_EQ(e.c->EncodeOperand("$R1.5", false, &o, &kind), 32);
    EXPECT_EQ(e.c->EncodeOperand("$R-", false, &o, &kind), 32);
    EXPECT_EQ(e.c->EncodeOperand("$R.", false, &o, &kind), 32);
    EXPECT_EQ(e.c->EncodeOperand("$R-5", false, &o, &kind), 0);
    // Indices wrap to 16 bits: -5 becomes 65536 - 5 = 65531, and 70000 below becomes 4464.
    EXPECT_EQ(o.Index, 65531);
    EXPECT_EQ(e.c->EncodeOperand("$I70000", false, &o, &kind), 0);
    EXPECT_EQ(o.Index, 70000 - 65536);
    // About 1e38, far beyond a 64-bit integer but still below the float maximum of about 3.4e38.
    // Only its acceptance is checked, not the index it gives.
    EXPECT_EQ(e.c->EncodeOperand("$R" + std::string(38, '9'), false, &o, &kind), 0);
    EXPECT_EQ(e.c->EncodeOperand("VactM2", false, &o, &kind), 0);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(o.Type, 11);
    EXPECT_EQ(o.Index, 2);
    EXPECT_EQ(o.ReadOnly, 1);
    EXPECT_EQ(e.c->EncodeOperand("B", false, &o, &kind), 0);
    EXPECT_EQ(kind, OperandVariable);
    EXPECT_EQ(o.Index, 1);
}

} // namespace

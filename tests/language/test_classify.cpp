#include "langtest.h"

#include <gtest/gtest.h>

namespace {

struct ClassifyCase {
    const char* line;
    int result;
    const char* label; // expected label name, or nullptr
};

class Classify : public ::testing::TestWithParam<ClassifyCase> {};

TEST_P(Classify, GivesKindAndLabel)
{
    CompilerFixture f;
    f.c->LoadPredefinedAliases();
    const ClassifyCase& c = GetParam();
    int opcode = -1;
    std::string label;
    TokenList tokens;
    EXPECT_EQ(f.c->ClassifyLine(c.line, &opcode, &label, &tokens), c.result) << c.line;
    if (c.label) {
        EXPECT_EQ(label, c.label) << c.line;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, Classify,
    ::testing::Values(ClassifyCase{"MAIN:", LineLabel, "MAIN"}, ClassifyCase{"MAIN :", LineLabel, "MAIN"},
                      ClassifyCase{"MAIN: SET X = 1", 0x8C, nullptr}, ClassifyCase{"5:", 0x93, "5"},
                      ClassifyCase{"END:", 0x94, "END"}, ClassifyCase{"OUT1:", LineLabel, "OUT1"},
                      ClassifyCase{"INT_IN3:", LineInterruptLabel, "INT_IN3"},
                      ClassifyCase{"INT_TICK:", LineInterruptLabel, "INT_TICK"},
                      // an "INT_" name outside the interrupt table is refused, as an incorrect label name
                      ClassifyCase{"INT_IN32:", 0x94, "INT_IN32"}, ClassifyCase{"INT_FOO:", 0x94, "INT_FOO"},
                      ClassifyCase{"#SPEED 100", LineNothing, nullptr}, ClassifyCase{"#OUT 1", 0x84, nullptr},
                      ClassifyCase{"#ON 5", 0x84, nullptr}, // already an alias
                      ClassifyCase{"#A.B 1", 0x8C, nullptr}, ClassifyCase{"SET X = 1 // note", LineCommand, nullptr},
                      ClassifyCase{"SET X = 1 /* note */", LineCommand, nullptr},
                      ClassifyCase{"Y = 2 */", LineNothing, nullptr}, ClassifyCase{"", LineNothing, nullptr},
                      ClassifyCase{" \t \t", LineNothing, nullptr},
                      ClassifyCase{"  // only a comment", LineNothing, nullptr},
                      ClassifyCase{"/* one-line comment */ SET X = 1", LineNothing, nullptr},
                      ClassifyCase{"/*/ SET X = 1 /* note", LineNothing, nullptr}, ClassifyCase{")", 0x8C, nullptr},
                      ClassifyCase{",", 0x8C, nullptr}, ClassifyCase{"set X = 1", 0x8C, nullptr},
                      ClassifyCase{"SET X = 1,5", 0xB2, nullptr},
                      ClassifyCase{"SET X = AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", 0xB3, nullptr}));

TEST(Classify, CommandGivesOpcodeAndTokens)
{
    CompilerFixture f;
    f.c->LoadPredefinedAliases();
    int opcode = 0;
    std::string label;
    TokenList tokens;
    ASSERT_EQ(f.c->ClassifyLine("  WAITPOS  ", &opcode, &label, &tokens), LineCommand);
    EXPECT_EQ(opcode, OpWaitPos);
    EXPECT_EQ(tokens, TokenList{"WAITPOS"});
    ASSERT_EQ(f.c->ClassifyLine("DOARC 2", &opcode, &label, &tokens), LineCommand);
    EXPECT_EQ(opcode, 29);
}

TEST(Classify, ImplicitSetNeedsAKnownTargetAndLeavesNothingBehindWhenRefused)
{
    CompilerFixture f;
    f.c->LoadPredefinedAliases();
    int opcode = 0;
    std::string label;
    TokenList tokens;
    ASSERT_EQ(f.c->ClassifyLine("OUT1 = 1", &opcode, &label, &tokens), LineCommand);
    EXPECT_EQ(opcode, OpSet);
    EXPECT_EQ(tokens, (TokenList{"SET", "OUT1", "=", "1"}));

    // a new target would be a new variable: the line is no command, and no variable stays
    EXPECT_EQ(f.c->ClassifyLine("X = 5", &opcode, &label, &tokens), 0x8C);
    EXPECT_EQ(f.c->VariableCount, 0);
    EXPECT_EQ(f.c->ClassifyLine("X = Q", &opcode, &label, &tokens), 0x8C);
    EXPECT_EQ(f.c->VariableCount, 0);

    EXPECT_EQ(f.c->AddVariable("X"), 0);
    EXPECT_EQ(f.c->ClassifyLine("X = 5", &opcode, &label, &tokens), LineCommand);
    // an operator keeps the queue order in a five-item line, so it is no assignment
    EXPECT_EQ(f.c->ClassifyLine("X = X + 1", &opcode, &label, &tokens), 0x8C);
    EXPECT_EQ(f.c->ClassifyLine("X = sqrt(X)", &opcode, &label, &tokens), LineCommand);
}

// Lines read one after another share the comment state.
TEST(Classify, BlockCommentsRunAcrossLines)
{
    struct Step {
        const char* line;
        int result;
    };
    const Step steps[] = {
        {"SET X = 1 /* note", LineCommand},
        {"still comment", LineNothing},
        {"SET OUT1 = 1", LineNothing},
        {"end of it */ SET OUT1 = 1", LineNothing},
        {"SET OUT1 = 1", LineCommand},
        {"/* starts", LineNothing},
        {"inside", LineNothing},
        {"*/", LineNothing},
        // a "*/" anywhere after the first "/*" counts as closing it
        {"OUT2 = 1 /* a */ /* b", LineCommand},
        {"OUT2 = 1", LineCommand},
        // a "*/" ends comment mode whether it was on or not, and the line is comment
        {"*/ OUT2 = 1", LineNothing},
        {"OUT2 = 1", LineCommand},
        // a line that begins with "/*" and holds a "*/" is a one-line comment, also when
        // a second "/*" comes before the "*/"
        {"/* note /* old */", LineNothing},
        {"SET OUT1 = 1", LineCommand},
        {"/* a /* b", LineNothing},
        {"SET OUT1 = 1", LineNothing},
        {"*/", LineNothing},
        {"SET OUT1 = 1", LineCommand},
        // the "*/" may share its star with the "/*": the line closes itself, whatever
        // later "/*" it holds, and also ends a comment it stands in
        {"/*/ old /* note", LineNothing},
        {"SET OUT1 = 1", LineCommand},
        {"/*/", LineNothing},
        {"SET OUT1 = 1", LineCommand},
        {"/* starts", LineNothing},
        {"  /*/ OUT2 = 1 /*", LineNothing},
        {"SET OUT1 = 1", LineCommand},
    };
    CompilerFixture f;
    f.c->LoadPredefinedAliases();
    int opcode = 0;
    std::string label;
    TokenList tokens;
    for (const Step& s : steps)
        EXPECT_EQ(f.c->ClassifyLine(s.line, &opcode, &label, &tokens), s.result) << s.line;
}

TEST(Aliases, DefinitionsResolveOnceAndRefuseClashes)
{
    CompilerFixture f;
    f.c->LoadPredefinedAliases();
    EXPECT_EQ(f.c->AliasNames.size(), 19u);
    EXPECT_EQ(f.c->ResolveAlias("M_POS_LIMR"), "10");
    EXPECT_EQ(f.c->ResolveAlias("on"), "on");

    int opcode = 0;
    std::string label;
    TokenList tokens;
    EXPECT_EQ(f.c->ClassifyLine("#SPEED 100", &opcode, &label, &tokens), LineNothing);
    EXPECT_EQ(f.c->ClassifyLine("#FAST SPEED", &opcode, &label, &tokens), LineNothing);
    EXPECT_EQ(f.c->ResolveAlias("FAST"), "SPEED"); // applied once only
    EXPECT_EQ(f.c->ClassifyLine("#SPEED 200", &opcode, &label, &tokens), 0x84);
    EXPECT_EQ(f.c->ResolveAlias("SPEED"), "100");

    f.c->LabelTable[0] = sLabel{"MAIN", 0};
    f.c->LabelCount = 1;
    EXPECT_EQ(f.c->ClassifyLine("#MAIN 1", &opcode, &label, &tokens), 0x84);

    f.c->LoadPredefinedAliases();
    EXPECT_EQ(f.c->ResolveAlias("SPEED"), "SPEED");
}

TEST(Variables, TableHolds128)
{
    CompilerFixture f;
    for (int i = 0; i < kMaxVariables; ++i)
        ASSERT_EQ(f.c->AddVariable("V" + std::to_string(i)), i);
    EXPECT_EQ(f.c->AddVariable("V5"), 5);
    EXPECT_EQ(f.c->AddVariable("V128"), kNotFound);
    EXPECT_EQ(f.c->VariableCount, kMaxVariables);
    EXPECT_EQ(f.c->FindVariable("V127"), 127);
    EXPECT_EQ(f.c->FindVariable("v1"), kNotFound);
    f.c->ClearVariables();
    EXPECT_EQ(f.c->FindVariable("V1"), kNotFound);
}

TEST(ScanLabels, GivesEveryLabelTheIndexOfTheRecordAfterIt)
{
    CompilerFixture f;
    const TextSource text = Program(
        "// start\n"
        "FIRST:\n"
        "SET X = 1\n"
        "#C 5\n"
        "SECOND:\n"
        "  \n"
        "THIRD:\n"
        "IF X = C\n"
        "ENDIF\n"
        "INT_IN3:\n"
        "RETURN\n"
        "BAD LINE HERE\n"
        "END");
    int last = -1;
    EXPECT_EQ(f.c->ScanLabels(text, &last), 0);
    ASSERT_EQ(f.c->LabelCount, 4);
    EXPECT_EQ(f.c->LabelTable[0].Name, "FIRST");
    EXPECT_EQ(f.c->LabelTable[0].Address, 0);
    EXPECT_EQ(f.c->LabelTable[1].Address, 1);
    EXPECT_EQ(f.c->LabelTable[2].Address, 1);
    EXPECT_EQ(f.c->LabelTable[3].Name, "INT_IN3");
    EXPECT_EQ(f.c->LabelTable[3].Address, 3); // its own record
    EXPECT_EQ(last, 9);
    EXPECT_EQ(f.c->FindLabel("THIRD"), 1);
    EXPECT_EQ(f.c->FindLabel(" THIRD"), kNotFound);
    EXPECT_EQ(f.c->FindVariable("X"), 0); // the scan enters assignment targets
}

TEST(ScanLabels, AProgramMayNotEndWithALabel)
{
    CompilerFixture f;
    int last = -1;
    EXPECT_EQ(f.c->ScanLabels(Program("SET OUT1 = 1\nEND_HERE:\n// comment\n\n"), &last), 21);
    EXPECT_EQ(last, 1);
    EXPECT_EQ(f.c->ScanLabels(Program("SET OUT1 = 1\nINT_IN1:\n"), &last), 0);
}

TEST(ScanLabels, TwoScansOfOneTextGiveOneTable)
{
    // The alias refused because of the label above it would, with a stale label count,
    // turn the next line into an assignment on the first scan only.
    const TextSource text = Program("A:\n#A OUT1\nA = 1\nB:\nEND\n/* unclosed");
    CompilerFixture f;
    int last = 0;
    f.c->ScanLabels(text, &last);
    const int first = f.c->LabelTable[1].Address;
    f.c->ScanLabels(text, &last);
    EXPECT_EQ(f.c->LabelTable[1].Address, first);
    EXPECT_EQ(first, 0);
}

TEST(ScanLabels, KeepsToTheTableOf128)
{
    std::string text;
    for (int i = 0; i < 130; ++i)
        text += "L" + std::to_string(i) + ":\nEND\n";
    CompilerFixture f;
    int last = 0;
    EXPECT_EQ(f.c->ScanLabels(Program(text), &last), 0);
    EXPECT_EQ(f.c->LabelCount, kMaxLabels);
    EXPECT_EQ(f.c->LabelTable[127].Name, "L127");
    EXPECT_EQ(f.c->LabelTable[127].Address, 127);
}

} // namespace

/*
 * Holds the fixed word tables of the language and turns a word into its row number, or -1. Each
 * Find function builds a hash index over its table on its first call, keeps it for the rest of the
 * run and reads it through Lookup. The keys are views of the tables' string literals, so they stay
 * valid. The result is a row, not a code: codes and flags are then read from the table at that
 * row.
 */
#include "language/keywords.h"
#include "language/nameindex.h"

#include <string_view>

// Rows do not follow the opcodes: "ELSE" is row 2 with opcode 4, "ENDIF" row 3 with opcode 3.
const CommandEntry InstructionTable[kInstructionCount] = {
    {"SET", 1},       {"IF", 2},       {"ELSE", 4},       {"ENDIF", 3},        {"WAIT", 7},
    {"WHILE", 5},     {"ENDWHILE", 6}, {"DELAY", 8},      {"JUMP", 9},         {"RETURN", 10},
    {"END", 12},      {"HOME", 14},    {"VABS", 15},      {"VREL", 16},        {"PABS", 17},
    {"PREL", 18},     {"BRAKE", 19},   {"STOP", 20},      {"WAITPOS", 21},     {"MOVEPTP", 22},
    {"MOVELIN", 23},  {"MOVELIN_REL", 24}, {"MOVETOCIRC", 25}, {"DOCIRC", 26}, {"DOARC", 29},
    {"PROGRESET", 13},
};

// Code and row agree only up to LimRM (16); TIMA is row 17 with code 50. Codes share the operand
// type byte with the OperandKind values, so they must stay below 249.
const RegisterEntry RegisterTable[kRegisterCount] = {
    {"OUT", 0, 1, 0},       {"OUTPUTS", 1, 0, 0},   {"IN", 2, 1, 1},        {"INPUTS", 3, 0, 1},
    {"AIN", 4, 1, 1},       {"STATUS", 5, 0, 1},    {"M", 6, 1, 0},         {"AccM", 7, 1, 0},
    {"DecM", 8, 1, 0},      {"PosM", 9, 1, 0},      {"VmaxM", 10, 1, 0},    {"VactM", 11, 1, 1},
    {"StatM", 12, 1, 0},    {"ENC", 13, 1, 0},      {"XENC", 14, 1, 1},     {"LimLM", 15, 1, 0},
    {"LimRM", 16, 1, 0},    {"TIMA", 50, 1, 0},     {"TIMB", 51, 1, 0},     {"CFGINT_IN", 20, 1, 0},
    {"CFGINT_MODBUS", 21, 0, 0}, {"CFGINT_TICK", 22, 0, 0}, {"PTPM", 30, 1, 0}, {"CircX", 31, 0, 0},
    {"CircY", 32, 0, 0},    {"CircR", 33, 0, 0},    {"CircA", 34, 0, 0},    {"LinX", 35, 0, 0},
    {"LinY", 36, 0, 0},     {"LinVel", 37, 0, 0},   {"LinAcc", 38, 0, 0},   {"VisionNew", 39, 0, 0},
    {"VisionNo", 40, 0, 0}, {"VisionX", 41, 0, 0},  {"VisionY", 42, 0, 0},  {"VisionA", 43, 0, 0},
};

// Rows count from 0, so INT_IN1 is interrupt 0, INT_IN31 is 30 and INT_TICK is 32.
const char* const InterruptNameTable[kInterruptNameCount] = {
    "INT_IN1",  "INT_IN2",  "INT_IN3",  "INT_IN4",  "INT_IN5",  "INT_IN6",  "INT_IN7",
    "INT_IN8",  "INT_IN9",  "INT_IN10", "INT_IN11", "INT_IN12", "INT_IN13", "INT_IN14",
    "INT_IN15", "INT_IN16", "INT_IN17", "INT_IN18", "INT_IN19", "INT_IN20", "INT_IN21",
    "INT_IN22", "INT_IN23", "INT_IN24", "INT_IN25", "INT_IN26", "INT_IN27", "INT_IN28",
    "INT_IN29", "INT_IN30", "INT_IN31", "INT_MODBUS", "INT_TICK",
};

// The underscore is not listed, so a name may contain it.
const char* const SeparatorTable[kSeparatorCount] = {
    "/", "\\", "[", "]", "(", ")", "#", "%", "^", "$", "&", "-", "+", "/;", ".", ",", " ", "\t",
};

// Each operator's code is the sum of its characters' codes, so ">>" and "|" share 124.
const OperatorEntry CompareOperatorTable[kCompareOperatorCount] = {
    {"<", 60}, {"=", 61}, {">", 62}, {">=", 123}, {"<=", 121},
};

// Symbols follow the sum rule ("&&" is 38 + 38 = 76). The named functions are numbered from 200
// instead: the letters of "min" add up to 324, more than the one byte a record keeps.
const OperatorEntry OperatorTable[kOperatorCount] = {
    {"+", 43},     {"-", 45},     {"*", 42},      {"/", 47},    {"&", 38},    {"%", 37},
    {"|", 124},    {"!", 33},     {">>", 124},    {"<<", 120},  {"||", 248},  {"&&", 76},
    {"min", 200},  {"max", 201},  {"sqrt", 202},  {"sin", 203}, {"cos", 204}, {"tg", 205},
    {"ctg", 206},  {"asin", 207}, {"acos", 208},  {"", 0},      {"", 0},
};

const AliasEntry NamedConstantTable[kNamedConstantCount] = {
    {"OFF", "0"},          {"ON", "1"},          {"OPEN", "0"},         {"CLOSE", "1"},
    {"M_OFF", "0"},        {"M_ON", "1"},        {"M_SPEED", "2"},      {"M_POS_SEARCH", "3"},
    {"M_POS_OK", "4"},     {"M_POS_ERROR", "5"}, {"M_HOMING", "6"},     {"M_FAULT", "7"},
    {"M_POS_CORRECTION", "8"}, {"M_POS_LIML", "9"}, {"M_POS_LIMR", "10"}, {"RIS", "1"},
    {"FALL", "2"},         {"RIS_FALL", "3"},    {"HIGH", "4"},
};

namespace {
// Each table's names with the first row of each: the same answer as comparing row by row
// from row 0, without measuring every row's text on every lookup.
template <typename Row, size_t N, typename Key>
NameIndex<std::string_view, int> FirstRows(const Row (&table)[N], Key key)
{
    NameIndex<std::string_view, int> rows;
    // A repeated text must keep its lowest row, so the rows are entered upwards and emplace must
    // not replace an entry.
    for (size_t i = 0; i < N; ++i)
        rows.emplace(key(table[i]), int(i));
    return rows;
}

int Lookup(const NameIndex<std::string_view, int>& rows, std::string_view text)
{
    // Row 0 is a valid hit, so callers have to compare the result with 0 or -1, not test it for
    // truth.
    const int* row = rows.find(text);
    return row ? *row : -1;
}
} // namespace

int FindInstruction(std::string_view keyword)
{
    // The language runs a static's initialiser once, even when two threads make the first call
    // together; afterwards the index is only read.
    static const auto rows = FirstRows(InstructionTable, [](const CommandEntry& e) { return e.Name; });
    return Lookup(rows, keyword);
}

int FindRegister(std::string_view name)
{
    static const auto rows = FirstRows(RegisterTable, [](const RegisterEntry& e) { return e.Name; });
    return Lookup(rows, name);
}

int FindInterruptName(std::string_view name)
{
    static const auto rows = FirstRows(InterruptNameTable, [](const char* e) { return e; });
    return Lookup(rows, name);
}

int FindOperator(std::string_view text)
{
    // The two empty rows never match: a token is never empty.
    if (text.empty())
        return -1;
    // The index does hold the empty text, under row 21, so the test above must come first.
    static const auto rows = FirstRows(OperatorTable, [](const OperatorEntry& e) { return e.Text; });
    return Lookup(rows, text);
}

// The row is valid for CompareOperatorTable only: "<=" is row 4 here, while row 4 of OperatorTable
// is "&".
int FindCompareOperator(std::string_view text)
{
    static const auto rows = FirstRows(CompareOperatorTable, [](const OperatorEntry& e) { return e.Text; });
    return Lookup(rows, text);
}

int CheckReservedName(std::string_view name)
{
    // Interrupt names and named constants are not consulted, so "ON" gives 0.
    if (FindInstruction(name) >= 0 || FindRegister(name) >= 0)
        return 16;
    // Every separator begins with a character that is itself a separator ("/;" with "/"), so
    // one pass over the characters finds the same names.
    static const std::string singles = [] {
        std::string chars;
        // Testing sep[0] first keeps the read of sep[1] inside the string; "/;" is skipped here.
        for (const char* sep : SeparatorTable)
            if (sep[0] != 0 && sep[1] == 0)
                chars += sep[0];
        return chars;
    }();
    // "my-var" gives 15 for its "-"; an empty name gives 0.
    return name.find_first_of(singles) != std::string_view::npos ? 15 : 0;
}

// Only the prefix counts: "INT_X" passes though FindInterruptName gives -1 for it. A name shorter
// than four characters compares unequal.
bool IsInterruptLabelName(std::string_view name) { return name.compare(0, 4, "INT_") == 0; }

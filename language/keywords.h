#pragma once
#include <cstdint>

// The vocabulary of the motion language KDL: seven constant tables. Every code below goes
// into compiled records and to the controller, so the rows and numbers are fixed.
// Lookups compare whole texts exactly and case-sensitively, row 0 first; the first match
// wins. Row order matters: the controller names a failed command by its InstructionTable row.

struct CommandEntry {
    const char* Name;
    uint8_t Opcode;
};

struct RegisterEntry {
    const char* Name;
    uint8_t Code;     // operand type of the register in a compiled record
    uint8_t Indexed;  // 1: written with a number suffix (OUT1, M2)
    uint8_t ReadOnly; // 1: may be read, not assigned
};

struct OperatorEntry {
    const char* Text;
    int32_t Code; // only the low byte goes into a record
};

struct AliasEntry {
    const char* Name;
    const char* Value;
};

constexpr int kInstructionCount = 26;
constexpr int kRegisterCount = 36;
constexpr int kInterruptNameCount = 33;
constexpr int kSeparatorCount = 18;
constexpr int kCompareOperatorCount = 5;
constexpr int kOperatorCount = 23;
constexpr int kNamedConstantCount = 19;

extern const CommandEntry InstructionTable[kInstructionCount];
extern const RegisterEntry RegisterTable[kRegisterCount];
// Row k is interrupt number k of the opcode-11 record.
extern const char* const InterruptNameTable[kInterruptNameCount];
// Substrings that a user's name may not contain anywhere.
extern const char* const SeparatorTable[kSeparatorCount];
extern const OperatorEntry CompareOperatorTable[kCompareOperatorCount];
extern const OperatorEntry OperatorTable[kOperatorCount];
extern const AliasEntry NamedConstantTable[kNamedConstantCount];

// Opcodes the compiler itself relies on.
enum KdlOpcode : uint8_t {
    OpSet = 1,
    OpIf = 2,
    OpEndIf = 3,
    OpElse = 4,
    OpWhile = 5,
    OpEndWhile = 6,
    OpWait = 7,
    OpDelay = 8,
    OpJump = 9,
    OpReturn = 10,
    OpInterrupt = 11, // no keyword: the entry record of an interrupt label
    OpEnd = 12,
    OpProgReset = 13,
    OpHome = 14,
    OpPrel = 18,
    OpBrake = 19,
    OpStop = 20,
    OpWaitPos = 21,
    OpMovePtp = 22,
    OpDoArc = 29,
};

// The register code of M, the axis of the motion commands.
constexpr uint8_t kRegisterCodeM = 6;

#include <string>
#include <string_view>

// The hash of the compiler's name indexes (FNV-1a): names are a few characters long, and
// the standard hash costs more than the rest of a lookup.
struct NameHash {
    size_t operator()(std::string_view s) const noexcept
    {
        uint64_t h = 14695981039346656037ull;
        for (const char c : s)
            h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        return size_t(h);
    }
};

// Results of the table lookups below: the row, or -1.
int FindInstruction(std::string_view keyword);
int FindRegister(std::string_view name);
int FindInterruptName(std::string_view name);
int FindOperator(std::string_view text);
int FindCompareOperator(std::string_view text);

// 16: name is a keyword or a register name (whole text: "OUT" is reserved, "OUT1" is not);
// 15: it contains a reserved substring; 0 otherwise.
int CheckReservedName(std::string_view name);
// The first four characters are "INT_".
bool IsInterruptLabelName(std::string_view name);

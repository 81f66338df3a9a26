#pragma once
#include "language/imageblock.h"
#include "language/interfaces.h"
#include "language/keywords.h"
#include "language/nameindex.h"
#include "language/positions.h"
#include "language/tokenizer.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Limits of the compiled program and of the compiler's tables.
constexpr int kMaxRecords = 1000;
constexpr int kRecordSize = 16;
constexpr int kMaxSourceLines = 10000;
constexpr int kMaxLabels = 128;
constexpr int kMaxVariables = 128;
constexpr int kMaxOperandValue = 16777216; // a constant's magnitude must stay below
constexpr int kNotFound = 0xFFFF;          // lookups that find nothing

// Result codes: a message code with the error bit, the one warning, and the failure of
// an encoding that met a missing argument or a text that is no number.
constexpr int kErrorBit = 0x80;
constexpr int kWarningBit = 0x8000;
constexpr int kWarnNewVariable = 10;
constexpr int kEncodeFailure = 126; // reported as 0xFE, "Unidentified error"
// Error 11 raised by a record from a source line past the line map (shown with that limit).
constexpr int kSourceLinesOverflow = 0x10B;

// Results of ClassifyLine.
enum LineKind {
    LineLabel = 1,
    LineInterruptLabel = 2,
    LineCommand = 3,
    LineNothing = 4,
};

// One encoded operand.
struct OperandRef {
    uint8_t Type = 0;   // register code 0..51, or one of the kinds below
    uint16_t Index = 0; // register index, Modbus address or variable index
    float Value = 0;    // constants only
    uint8_t ReadOnly = 0;
};

enum OperandKind : uint8_t {
    OperandNone = 249,
    OperandModbusR = 250,
    OperandModbusD = 251,
    OperandModbusI = 252,
    OperandVariable = 253,
    OperandInteger = 254,
    OperandDecimal = 255,
};

// 16 bytes, opcode first; multi-byte fields little-endian.
using CompiledInstruction = std::array<uint8_t, kRecordSize>;

// The program as the controller runs it (16004 bytes).
using TProgramImage = TImageBlock<kRecordSize, kMaxRecords>;

struct TCompileStats {
    uint16_t InstructionCount = 0;
    uint16_t VariableCount = 0;
    uint16_t LabelCount = 0;
    uint16_t PositionCount = 0;
};

struct sLabel {
    std::string Name;
    int32_t Address = -1; // index of the first record after the label
};

struct sVariable {
    std::string Name;
};

struct BlockItem {
    int Opcode = 0;
    int Record = 0;
};

// What a compile reads and reports into besides the program text.
struct CompileOptions {
    ICompileConsole* Console = nullptr; // null: nothing is reported
    // Source line of the breakpoint (TFKdxProg::BreakpointLine); shown again after a clean
    // compile when above 0.
    int BreakpointLine = -1;
    // Where a clean compile writes the compiled program file; empty: nowhere. For the
    // editor, CompiledFilePath(ProgramPath).
    QString KdxPath;
};

struct CompileResult {
    bool Compiled = false; // ProgramCompiled
    uint16_t Crc = 0;      // the checksum of a clean compile, for TFMain::ProgramCrc
    QString FileError;     // why the compiled file could not be written (reported on the console)
};

// What a compile leaves behind: the images to send, the maps between records and source
// lines, the label and variable tables (a label scan refills the labels and enters the
// assignment targets). A value: the compiler's owner hands it on or lends it out to read.
struct TCompilerTables {
    TProgramImage ProgramImage;
    uint8_t ProgramCompiled = 0;
    TCompileStats CompileStats;
    std::array<int32_t, kMaxRecords> InstrToLine{};
    std::array<int32_t, kMaxSourceLines> LineToInstr{};
    TPositionImage PositionImage;
    std::array<sLabel, kMaxLabels> LabelTable;
    int LabelCount = 0;
    std::array<sVariable, kMaxVariables> VariableTable;
    int VariableCount = 0;
    std::string LastNewVariable;

    // The index of the variable, or kNotFound.
    int FindVariable(std::string_view name) const;
};

// The compiler with the tables it fills. Each owner has its own: the program editor the one
// whose tables the wizards, the online side and the upload read; a checksum-only compile, a
// wizard's label scan, kdlc and the tests each run one of their own.
class CKdlCompiler : public TCompilerTables {
public:
    // What the last compile or label scan left, to read.
    const TCompilerTables& Tables() const { return *this; }

    std::vector<std::string> AliasNames;
    std::vector<std::string> AliasValues;
    bool BlockCommentMode = false;
    bool BlockCommentPending = false;

    // The position table the operands "@name" and the image refer to (the position table
    // window's grid); null: a table without rows.
    void SetPositionTable(IPositionTable* table)
    {
        positions_ = table;
        reporter_ = table;
    }
    IPositionTable* PositionTable() const { return reporter_; }

    // --- aliases, labels, variables ---
    void CreateAliasLists();
    void LoadPredefinedAliases();
    std::string ResolveAlias(const std::string& name) const;
    void ClearLabels();
    void ClearVariables();
    int FindLabel(std::string_view name) const;
    int AddVariable(std::string_view name);
    int FindVariable(std::string_view name) const; // through the compile's index while it runs

    // --- lines ---
    // One source line: a LineKind, or a message code with kErrorBit (4, 12, 19, 20, 50,
    // 51). A command gives its opcode and its tokens, keyword first; a label its name.
    // Carries the block-comment state from line to line.
    int ClassifyLine(const std::string& line, int* opcode, std::string* labelName, TokenList* tokens);
    // The first pass: fills LabelTable with the record index after each label and enters
    // assignment targets into VariableTable. 21 when the last statement is a label
    // (*lastLabelLine its line), else 0.
    int ScanLabels(const IProgramSource& document, int* lastLabelLine);

    // --- encoding (argument tokens without the command keyword; rec is the whole record,
    // whose argument bytes are written only on success) ---
    // 0, kWarnNewVariable, a message code, or kEncodeFailure.
    int EncodeOperand(std::string_view text, bool isTarget, OperandRef* out, int* kind);
    int EncodeSet(uint8_t* rec, const TokenViewList& args);
    int EncodeCondition(uint8_t* rec, const TokenViewList& args);
    int EncodeValue(uint8_t* rec, const TokenViewList& args);
    int EncodeAxisValue(uint8_t* rec, const TokenViewList& args);
    int EncodeAxis(uint8_t* rec, const TokenViewList& args);
    int EncodePositionArg(uint8_t* rec, const TokenViewList& args);
    // 0, 0x800A for a new variable, otherwise the code with kErrorBit (0xFE: failure).
    int EncodeCommand(int opcode, CompiledInstruction* record, const TokenViewList& args);
    int EncodeCommand(int opcode, CompiledInstruction* record, const TokenList& args);

    // --- the compile ---
    // Both passes, block resolution, checksum, compiled file and console report. Errors
    // and warnings are reported in both modes; verbose adds the closing lines.
    CompileResult CompileProgram(const IProgramSource& document, bool verbose, const CompileOptions& options = {});
    // Links IF/ELSE/ENDIF and WHILE/ENDWHILE inside ProgramImage: 0, or 46 to 49 with the
    // record where the error was found.
    int ResolveBlocks(int* errorRecord);

private:
    // A source line as it looks before any state of the compile: a blank or comment line,
    // a comment closed on its own line, or text with its block-comment marks and tokens.
    struct LineForm {
        enum Kind : uint8_t { Blank, OneLineComment, Text };
        Kind Shape = Blank;
        bool OpensBlock = false; // begins with "/*"
        bool LeavesOpen = false; // a later "/*" without its "*/"
        bool Closes = false;     // holds "*/" after the cuts
        int TokenError = 0;
        int InstructionRow = -1; // of the first token
        uint32_t FirstToken = 0; // in tokenPool_
        uint32_t TokenCount = 0;
        int Line = 0; // in the program text
    };
    // Fills f, which comes in as a new LineForm, in place.
    static void ShapeLine(std::string_view text, TokenViews& views, LineForm& f);
    // The tokens and the label name it gives are views of lineTokens' text.
    int ClassifyForm(const LineForm& form, const std::string_view* lineTokens, int* opcode, std::string_view* labelName,
                     TokenViewList* tokens);

    bool FindPositionName(std::string_view name, int* index) const;
    // Encodes one operand and writes its type at p[0] and its value at p[1..4].
    int EncodeTypedOperand(std::string_view text, uint8_t* p);
    int TrialSet(const TokenViewList& args);
    int EncodeLines(const IProgramSource& document, ICompileConsole* console);

    // The position names are read once per compile or scan, and every table is looked up
    // through an index meanwhile (indexed_): names are looked up for nearly every operand.
    class CompileIndexes;
    // The value of the alias name, or name itself; valid until the next alias is added.
    std::string_view AliasValue(std::string_view name) const;
    void AddAlias(std::string_view name, std::string_view value);
    void IndexLabel(int i);
    // A label of that name in the table other than entry k.
    bool IsOtherLabel(std::string_view name, int k) const;
    const IPositionTable* positions_ = nullptr;
    std::vector<std::string> positionNames_;
    bool indexed_ = false;
    NameIndex<std::string_view, int> positionIndex_; // views of positionNames_
    NameIndex<std::string, int> aliasIndex_;
    NameIndex<std::string, int> variableIndex_;
    NameIndex<std::string, std::pair<int, int>> labelIndex_; // first and second entry
    // Where a bad row is reported; null in a checksum-only compile, which reports nothing
    // and leaves the row-check flag alone.
    IPositionTable* reporter_ = nullptr;
    bool compileFailed_ = false;
    std::array<BlockItem, kMaxRecords> blockList_{};
    int blockCount_ = 0;
    // Copies of line texts in blocks that never move: a view into them stays valid until
    // the next label scan, whatever the program source does with its own line buffer.
    class TextStore {
    public:
        void Clear()
        {
            block_ = 0;
            used_ = 0;
        }
        std::string_view Keep(std::string_view text);

    private:
        static constexpr size_t kBlockSize = 64 * 1024;
        std::vector<std::vector<char>> blocks_;
        size_t block_ = 0;
        size_t used_ = 0;
    };

    // Both passes read the lines as the label scan shaped them, blank lines left out; the
    // pooled tokens view the kept line texts (and the tokenizer's static "(").
    std::vector<LineForm> lineForms_;
    std::vector<std::string_view> tokenPool_;
    TextStore lineTexts_;
    TokenViews views_;
    TokenViewList formTokens_;

    friend std::optional<uint16_t> CompileChecksum(const IProgramSource&, const IPositionTable*);
};

// The checksum of the program text as a clean compile would give it, for the comparison
// with the controller's program (reply 0xBE); it runs in a compiler of its own: nothing of
// another compiler, the position table, the console, the marks or the files changes. Empty
// when the text does not compile.
std::optional<uint16_t> CompileChecksum(const IProgramSource& document, const IPositionTable* positions);

// Input: a position file, a line "=====", then a program text; without that line the whole
// input is the program (with the table of a new program) and also read as a position file.
#include "language/compiler.h"
#include "language/kdxfile.h"
#include "language/positionrows.h"
#include "language/positions.h"

#include <QByteArray>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Drives the position loader, the KDX decoder and the program compiler with arbitrary bytes and
// aborts when a result breaks a structural rule. The bytes become a position table and a program
// text, or with no separator are tried in both roles. The text is compiled against the table, with
// Console recording the highest marked line. Size limits are checked after each compile; labels,
// jumps, the line map and the checksum only after a successful one.
class Console : public ICompileConsole {
public:
    int lines = 0;
    int maxMark = -1;
    void AppendLine(const QString&) override { ++lines; }
    void ColorLastLine(uint32_t) override {}
    void ClearMarks() override { maxMark = -1; }
    void SetMarkStyle(MarkStyle) override {}
    void AddMark(int line) override { maxMark = std::max(maxMark, line); }
};

// Aborts instead of using assert, so a broken rule stops the run even when NDEBUG is defined.
void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

// Cuts at '\n' only, so a '\r' stays in its line. Empty input still gives one empty line, and
// "a\n" gives two.
CProgramLines Split(const QByteArray& text)
{
    CProgramLines l;
    for (const QByteArray& line : text.split('\n'))
        l.Lines.emplace_back(line.constData(), size_t(line.size()));
    return l;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Built on the first input and reused by later ones, so each compile must cope with state left
    // by the one before.
    static auto compiler = [] {
        auto c = std::make_unique<CKdlCompiler>();
        c->CreateAliasLists();
        return c;
    }();
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    CPositionRows table;
    QByteArray program = input;
    const qsizetype sep = input.indexOf("\n=====\n");
    if (sep >= 0) {
        LoadFromCsvBytes(input.left(sep), table);
        // The separator is 7 bytes with both newlines; found at 10, the program starts at 17.
        program = input.mid(sep + 7);
    } else {
        CPositionRows fromFile;
        LoadFromCsvBytes(input, fromFile);
        // Row 0 is not a position, hence the one extra row allowed here and the loop below
        // starting at 1.
        Check(fromFile.RowCount() >= 2 && fromFile.RowCount() <= kMaxPositions + 1, "loaded table size");
        TPositionImage image;
        BuildPositionImageSilently(fromFile, image);
        Check(image.Count <= kMaxPositions, "position count");
        POS p;
        for (int row = 1; row < fromFile.RowCount(); ++row)
            ParseRow(fromFile, row, &p);
        TProgramImage kdxProgram;
        DecodeKdx(input, kdxProgram, image);
    }

    const CProgramLines source = Split(program);
    Console console;
    compiler->SetPositionTable(&table);
    CompileOptions options;
    options.Console = &console;
    options.BreakpointLine = 3;
    const CompileResult r = compiler->CompileProgram(source, true, options);
    const CKdlCompiler& c = *compiler;
    Check(c.ProgramImage.Count <= kMaxRecords, "record count");
    Check(c.LabelCount <= kMaxLabels && c.VariableCount <= kMaxVariables, "table counts");
    // Marks count from 0, and -1 for no marks passes too.
    Check(console.maxMark < source.LineCount(), "marks inside the text");
    if (r.Compiled) {
        const int count = c.ProgramImage.Count;
        for (int i = 0; i < c.LabelCount; ++i) {
            const int a = c.LabelTable[size_t(i)].Address;
            // An address equal to count is allowed: the label then stands after the last record.
            Check(a >= 0 && a <= count, "label address inside the program");
            // an interrupt label addresses its own entry record
            if (IsInterruptLabelName(c.LabelTable[size_t(i)].Name))
                Check(c.ProgramImage.Records[size_t(a)][0] == OpInterrupt
                          && (c.ProgramImage.Records[size_t(a)][2] | c.ProgramImage.Records[size_t(a)][3] << 8) == a,
                      "interrupt label on its entry record");
        }
        for (int n = 0; n < count; ++n) {
            const CompiledInstruction& rec = c.ProgramImage.Records[size_t(n)];
            Check(rec[0] >= 1 && rec[0] <= 29 && rec[0] != 27 && rec[0] != 28, "opcode");
            // The target is little-endian in bytes 1 to 4: 2C 01 00 00 is 300. Compared unsigned,
            // a negative target fails as a huge one.
            if (rec[0] == OpJump)
                Check(uint32_t(rec[1] | rec[2] << 8 | rec[3] << 16 | uint32_t(rec[4]) << 24) <= uint32_t(count),
                      "jump inside the program");
            Check(c.InstrToLine[size_t(n)] < source.LineCount(), "line map");
        }
        const std::optional<uint16_t> crc = CompileChecksum(source, &table);
        Check(crc.has_value() && *crc == r.Crc, "checksum-only compile agrees");
    }
    return 0;
}

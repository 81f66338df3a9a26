/*
 * Compiles short program texts and checks what a compile leaves behind: 16-byte records, checksum,
 * tables, line maps, console lines, marks and the kdx file. A fixture's compiler and console keep
 * their state between compiles, so console lines add up unless a test clears them. Console
 * messages count lines from 1, while marks and line maps count from 0. The parameterised suites
 * cover a source that reuses its buffer, lines that are passed over, and the links between block
 * commands, which are read as two-byte fields of the records.
 */
#include "langtest.h"

#include "common/crc16.h"
#include "language/kdxfile.h"
#include "language/messages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Every copy ends in a newline, so n copies make n source lines and whatever is appended starts on
// a line of its own; an empty line repeated gives blank lines.
std::string Repeat(const std::string& line, int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += line + "\n";
    return s;
}

// Reads a field stored low byte first: bytes 04 00 give 4. The caller keeps at + 1 within the
// record.
uint16_t U16(const CompiledInstruction& r, int at) { return uint16_t(r[size_t(at)] | r[size_t(at) + 1] << 8); }

TEST(Compile, EmptyProgramIsCleanWithTheChecksumOfNothing)
{
    CompilerFixture f;
    const CompileResult r = f.Compile(Program("// nothing here\n\n"));
    EXPECT_TRUE(r.Compiled);
    // 0xFFFF is the start value of the Modbus CRC, left as it is when no record is fed in.
    EXPECT_EQ(r.Crc, 0xFFFF);
    EXPECT_EQ(f.c->ProgramImage.Count, 0);
    EXPECT_EQ(f.c->ProgramImage.Crc, 0xFFFF);
    EXPECT_EQ(f.c->ProgramCompiled, 1);
    ASSERT_EQ(f.console.lines.size(), 2);
    EXPECT_EQ(f.console.lines[0], "Program size: commands 0/1000, variables 0/128, labels 0/128, positions 1/227");
    EXPECT_EQ(f.console.lines[1], "Compilation completed SUCCESSFULLY");
    EXPECT_EQ(f.console.colors, (std::vector<std::pair<int, uint32_t>>{{1, 0x00FFA5}}));
    EXPECT_TRUE(f.console.marks.empty());
}

TEST(Compile, CleanCompileSetsChecksumStatisticsAndLineMaps)
{
    CompilerFixture f;
    f.positions.SetDataRows({{"0", "A1", "1", "2", "3", "4"}, {"1", "A2", "x", "x", "x", "x"}});
    // The label, the blank line and the comment make no record, so the three records come from
    // line indexes 1, 3 and 5, and START has address 0.
    const TextSource text = Program("START:\nSET X = 1\n\nSET Y = X\n// c\nJUMP START\n");
    const CompileResult r = f.Compile(text);
    ASSERT_TRUE(r.Compiled);
    EXPECT_EQ(f.c->ProgramImage.Count, 3);
    // The checksum covers the used records alone, 3 * 16 = 48 bytes, and needs them to lie one
    // after another in memory.
    EXPECT_EQ(r.Crc, ModbusCrc16(f.c->ProgramImage.Records[0].data(), 3 * 16));
    EXPECT_EQ(r.Crc, f.c->ProgramImage.Crc);
    EXPECT_EQ(f.c->CompileStats.InstructionCount, 3);
    EXPECT_EQ(f.c->CompileStats.VariableCount, 2);
    EXPECT_EQ(f.c->CompileStats.LabelCount, 1);
    EXPECT_EQ(f.c->CompileStats.PositionCount, 2);
    EXPECT_EQ(f.c->InstrToLine[0], 1);
    EXPECT_EQ(f.c->InstrToLine[1], 3);
    EXPECT_EQ(f.c->InstrToLine[2], 5);
    EXPECT_EQ(f.c->LineToInstr[5], 2);
    EXPECT_EQ(f.console.lines[0], "Line 2 : WARNING Set variable : \"X\"");
    EXPECT_EQ(f.console.lines[1], "Line 4 : WARNING Set variable : \"Y\"");
    EXPECT_EQ(f.console.lines[2], "Program size: commands 3/1000, variables 2/128, labels 1/128, positions 2/227");

    // lines that produce nothing keep what an earlier compile wrote; records after the
    // count are zero again
    const CompileResult again = f.Compile(Program("\nEND\n"));
    ASSERT_TRUE(again.Compiled);
    EXPECT_EQ(f.c->LineToInstr[1], 0);
    EXPECT_EQ(f.c->LineToInstr[5], 2);
    EXPECT_EQ(Hex(f.c->ProgramImage.Records[1]), Hex(CompiledInstruction{}));
}

TEST(Compile, FailedCompileKeepsChecksumStatisticsAndFile)
{
    QTemporaryDir dir;
    const QString kdx = dir.filePath("p.kdx");
    CompilerFixture f;
    CompileOptions options;
    options.KdxPath = kdx;
    ASSERT_TRUE(f.Compile(Program("SET OUT1 = 1\nEND\n"), true, options).Compiled);
    const TCompileStats stats = f.c->CompileStats;
    QFile file(kdx);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    EXPECT_EQ(before.size(), kKdxFileSize);

    // The recorder appends to these lists and never clears them by itself, so the output of the
    // clean compile has to go before the exact comparison.
    f.console.lines.clear();
    f.console.colors.clear();
    const CompileResult r = f.Compile(Program("SET OUT1 = 1\nSET Q = R\nEND\nWAITPOS\n"), true, options);
    EXPECT_FALSE(r.Compiled);
    EXPECT_EQ(f.c->ProgramCompiled, 0);
    EXPECT_EQ(f.c->ProgramImage.Crc, 0);
    EXPECT_EQ(f.c->ProgramImage.Count, 4); // the records are there, the bad one with zero arguments
    EXPECT_EQ(Hex(f.c->ProgramImage.Records[1]), "01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
    // Still 2 from the clean compile, although the image now holds four records.
    EXPECT_EQ(f.c->CompileStats.InstructionCount, stats.InstructionCount);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_EQ(f.console.lines, QStringList({"Line 2 : ERROR 17: Unrecognized variable", "Compilation ERROR"}));
    EXPECT_EQ(f.console.colors, (std::vector<std::pair<int, uint32_t>>{{1, 0x667CFD}}));
    EXPECT_EQ(f.console.marks, std::vector<int>{1});
    EXPECT_EQ(f.console.style, ICompileConsole::MarkError);
}

TEST(Compile, SilentCompileReportsErrorsAndMarksButNoSummary)
{
    CompilerFixture f;
    EXPECT_FALSE(f.Compile(Program("JUMP X\n"), false).Compiled);
    EXPECT_EQ(f.console.lines, QStringList{"Line 1 : ERROR 25: Incorrect or non-existent label jump"});
    EXPECT_EQ(f.console.marks, std::vector<int>{0});
    f.console.lines.clear();
    EXPECT_TRUE(f.Compile(Program("END\n"), false).Compiled);
    EXPECT_TRUE(f.console.lines.isEmpty());
}

TEST(Compile, ThousandStatementsFitTheThousandAndFirstOverflows)
{
    {
        CompilerFixture f;
        EXPECT_TRUE(f.Compile(Program(Repeat("WAITPOS", 1000))).Compiled);
        EXPECT_EQ(f.c->ProgramImage.Count, 1000);
    }
    CompilerFixture f;
    // the 1001st is a block command: nothing is written past the block list either
    const CompileResult r = f.Compile(Program(Repeat("WAITPOS", 1000) + "IF IN1 = 1\nENDIF\nJUMP X\n"));
    EXPECT_FALSE(r.Compiled);
    EXPECT_EQ(f.c->ProgramImage.Count, 1000);
    // A single error line also shows that the compile stops here: going on, it would report error
    // 25 for JUMP X, whose label does not exist.
    EXPECT_EQ(f.console.lines, QStringList({"Line 1001 : ERROR 11: Program lines overflow (1000 linii)",
                                            "Compilation ERROR"}));
    EXPECT_EQ(f.console.marks, std::vector<int>{1000});
}

TEST(Compile, RecordsFromLinesBeyondTheLineMapAreRefused)
{
    CompilerFixture f;
    // END is index 9999, the last line the map can take. The 50 comment lines after it are
    // accepted because they make no record.
    EXPECT_TRUE(f.Compile(Program(Repeat("", 9999) + "END\n" + Repeat("// more", 50))).Compiled);
    EXPECT_EQ(f.c->LineToInstr[9999], 0);

    f.console.lines.clear();
    const CompileResult r = f.Compile(Program(Repeat("", 10000) + "END\nEND\n"));
    EXPECT_FALSE(r.Compiled);
    // A short program: the limit it broke is that of the source lines.
    EXPECT_EQ(f.console.lines.first(), "Line 10001 : ERROR 11: Program lines overflow (10000 linii)");
    EXPECT_EQ(f.c->ProgramImage.Count, 0);
}

TEST(Compile, CommentLineWithASecondOpeningKeepsTheCodeAfterIt)
{
    // Each of these lines closes itself: the code after it is compiled, its label found.
    for (const char* comment : {"/* note /* old */", "/*/ note /* old", "/*/ note /* old */", "/*/"}) {
        SCOPED_TRACE(comment);
        CompilerFixture f;
        const CompileResult r = f.Compile(Program(std::string(comment) + "\nSET OUT1 = 1\nAGAIN:\nJUMP AGAIN\nEND\n"));
        EXPECT_TRUE(r.Compiled);
        EXPECT_EQ(f.c->ProgramImage.Count, 3);
        EXPECT_EQ(f.c->InstrToLine[0], 1);
        EXPECT_EQ(f.c->FindLabel("AGAIN"), 1);
    }
}

TEST(Compile, DuplicateLabelIsReportedAtBothLines)
{
    CompilerFixture f;
    EXPECT_FALSE(f.Compile(Program("MAIN:\nEND\nMAIN:\nEND\n")).Compiled);
    EXPECT_EQ(f.console.lines[0], "Line 1 : ERROR 22: Multiple occurrences of the same label");
    EXPECT_EQ(f.console.lines[1], "Line 3 : ERROR 22: Multiple occurrences of the same label");
    EXPECT_EQ(f.console.marks, (std::vector<int>{0, 2}));
}

// The label scan finds this error and gives code 21 for such a text; unlike a duplicate label it
// sets no mark.
TEST(Compile, LabelAtTheEndFailsWithoutAMark)
{
    CompilerFixture f;
    EXPECT_FALSE(f.Compile(Program("END\nLAST:\n\n")).Compiled);
    EXPECT_EQ(f.console.lines[0], "Line 2 : ERROR 21: The label can not end the program");
    EXPECT_TRUE(f.console.marks.empty());
}

TEST(Compile, MoreThan128LabelsAreRefusedWithWrongLabel)
{
    std::string text;
    for (int i = 0; i < 129; ++i)
        text += "L" + std::to_string(i) + ":\nJUMP L" + std::to_string(i) + "\n";
    CompilerFixture f;
    EXPECT_FALSE(f.Compile(Program(text)).Compiled);
    EXPECT_EQ(f.console.lines[0], "Line 257 : ERROR 18: Wrong label");
    EXPECT_EQ(f.console.lines[1], "Line 258 : ERROR 25: Incorrect or non-existent label jump");
    EXPECT_EQ(f.c->LabelCount, 128);
    // The failed jump still leaves its record, so all 129 jumps are counted.
    EXPECT_EQ(f.c->ProgramImage.Count, 129);
}

TEST(Compile, MoreThan128VariablesGiveError30)
{
    std::string text;
    for (int i = 0; i < 129; ++i)
        text += "SET V" + std::to_string(i) + " = " + std::to_string(i) + "\n";
    CompilerFixture f;
    EXPECT_FALSE(f.Compile(Program(text)).Compiled);
    // The first 128 lines give one warning each, so output index 127 belongs to V127 and the error
    // for the 129th variable follows at 128.
    EXPECT_EQ(f.console.lines[127], "Line 128 : WARNING Set variable : \"V127\"");
    EXPECT_EQ(f.console.lines[128], "Line 129 : ERROR 30: Exceeded the number of variables (Maks. 128)");
    EXPECT_EQ(f.c->VariableCount, 128);
}

// An "INT_" name outside the interrupt table would give the scan a record the second pass
// never makes: it is refused in both, and later labels keep their addresses.
TEST(Compile, UnknownInterruptNameIsRefusedAndShiftsNothing)
{
    CompilerFixture f;
    EXPECT_FALSE(f.Compile(Program("INT_IN99:\nRETURN\nAFTER:\nJUMP AFTER\n")).Compiled);
    EXPECT_EQ(f.console.lines[0], "Line 1 : ERROR 20: Reserved or incorrect label name");
    EXPECT_EQ(f.console.lines.size(), 2);
    // RETURN is record 0 and the JUMP record 1, so AFTER has address 1 and the jump carries 1 as
    // its target in byte 1. Had the scan counted a record for the refused label, the address would
    // be 2.
    EXPECT_EQ(f.c->FindLabel("AFTER"), 1);
    EXPECT_EQ(f.c->ProgramImage.Records[1][1], 1);
}

// An interrupt label, unlike a plain one, takes a record of its own: 0B, the interrupt's number,
// then the label's own record index. INT_TICK is record 1 with number 20 hex; INT_IN31 is record 4
// with number 1E hex, which is 30.
TEST(Compile, InterruptLabelMakesItsEntryRecord)
{
    CompilerFixture f;
    ASSERT_TRUE(f.Compile(Program("END\nINT_TICK:\nSET OUT1 = 1\nRETURN\nINT_IN31:\nRETURN\n")).Compiled);
    EXPECT_EQ(Hex(f.c->ProgramImage.Records[1]), "0B 20 01 00 00 00 00 00 00 00 00 00 00 00 00 00");
    EXPECT_EQ(Hex(f.c->ProgramImage.Records[4]), "0B 1E 04 00 00 00 00 00 00 00 00 00 00 00 00 00");
    EXPECT_EQ(f.c->FindLabel("INT_TICK"), 1);
    EXPECT_EQ(f.c->CompileStats.LabelCount, 2);
}

TEST(Compile, JumpInsideAnInterruptHandlerNeedsAReturnFirst)
{
    CompilerFixture f;
    EXPECT_FALSE(f.Compile(Program("X:\nEND\nINT_IN1:\nJUMP X\nRETURN\nJUMP X\n")).Compiled);
    EXPECT_EQ(f.console.lines, QStringList({"Line 4 : ERROR 45:  The interrupt label must be finished by command RETURN",
                                            "Compilation ERROR"}));
}

TEST(Compile, DuplicateInterruptLabelOpensNoHandler)
{
    CompilerFixture f;
    EXPECT_FALSE(f.Compile(Program("X:\nEND\nINT_IN1:\nRETURN\nINT_IN1:\nJUMP X\n")).Compiled);
    EXPECT_EQ(f.console.lines, QStringList({"Line 3 : ERROR 22: Multiple occurrences of the same label",
                                            "Line 5 : ERROR 22: Multiple occurrences of the same label",
                                            "Compilation ERROR"}));
}

TEST(Compile, FailedEncodingEmitsNoRecord)
{
    CompilerFixture f;
    EXPECT_FALSE(f.Compile(Program("DELAY\nSET OUT1 = -\nEND\n")).Compiled);
    EXPECT_EQ(f.console.lines[0], "Line 1 : ERROR: Unidentified error");
    EXPECT_EQ(f.console.lines[1], "Line 2 : ERROR: Unidentified error");
    // An unknown variable leaves a record with zero arguments, but these two statements, which
    // can't be encoded, leave none. END is therefore record 0 and maps to line index 2.
    EXPECT_EQ(f.c->ProgramImage.Count, 1);
    EXPECT_EQ(f.c->InstrToLine[0], 2);
}

TEST(Compile, BadPositionRowFailsTheCompileButTheProgramIsStillChecked)
{
    CompilerFixture f;
    f.positions.SetDataRows({{"0", "P0", "1", "abc", "x", "x"}});
    EXPECT_FALSE(f.Compile(Program("MOVEPTP @P0\nJUMP NONE\n")).Compiled);
    EXPECT_EQ(f.positionErrors, (std::vector<std::pair<int, int>>{{36, 1}}));
    EXPECT_EQ(f.console.lines, QStringList({"Line 2 : ERROR 25: Incorrect or non-existent label jump", "Compilation ERROR"}));
    // a compile right after a failed check examines every row again
    f.positionErrors.clear();
    f.Compile(Program("END\n"));
    EXPECT_EQ(f.positionErrors.size(), 1u);
}

TEST(Compile, BreakpointIsMarkedAgainAfterACleanCompile)
{
    CompilerFixture f;
    CompileOptions options;
    options.BreakpointLine = 2;
    ASSERT_TRUE(f.Compile(Program("END\nEND\nEND\n"), true, options).Compiled);
    EXPECT_EQ(f.console.markedWith, (std::vector<std::pair<int, ICompileConsole::MarkStyle>>{{2, ICompileConsole::MarkPause}}));
    // Values that set no mark: 0 and below, and indexes past the last line, which is 2. The mark
    // of the clean compile above is gone because a compile clears the marks first.
    for (int line : {0, -1, 3, 40000}) {
        options.BreakpointLine = line;
        ASSERT_TRUE(f.Compile(Program("END\nEND\nEND\n"), true, options).Compiled);
        EXPECT_TRUE(f.console.marks.empty()) << line;
    }
    options.BreakpointLine = 1;
    EXPECT_FALSE(f.Compile(Program("END\nEND\nFOO\n"), true, options).Compiled);
    EXPECT_EQ(f.console.markedWith, (std::vector<std::pair<int, ICompileConsole::MarkStyle>>{{2, ICompileConsole::MarkError}}));
}

TEST(Compile, CompiledFileIsWrittenOnlyWhereAsked)
{
    QTemporaryDir dir;
    const QString prg = dir.filePath("robot.prg");
    EXPECT_TRUE(CompiledFilePath(prg).isEmpty()); // never saved
    QFile(prg).open(QIODevice::WriteOnly);
    // The last three characters are replaced by kdx, whatever they are: robot.prg gives robot.kdx,
    // and robot without an extension gives rokdx.
    EXPECT_EQ(CompiledFilePath(prg), dir.filePath("robot.kdx"));
    EXPECT_EQ(CompiledFilePath(dir.filePath("robot")).size(), 0);
    const QString bare = dir.filePath("robot");
    QFile(bare).open(QIODevice::WriteOnly);
    EXPECT_EQ(CompiledFilePath(bare), dir.filePath("rokdx"));
    // A program saved under a kdx name keeps its text: no compiled file for it.
    for (const char* name : {"robot.kdx", "robotkdx"}) {
        // Replacing the last three characters would give the source's own name here, and the
        // compiled file would overwrite the program text.
        const QString self = dir.filePath(name);
        QFile(self).open(QIODevice::WriteOnly);
        EXPECT_EQ(CompiledFilePath(self).size(), 0) << name;
    }

    CompilerFixture f;
    CompileOptions options;
    options.KdxPath = CompiledFilePath(prg);
    ASSERT_TRUE(f.Compile(Program("SET OUT1 = 1\nSET OUT2 = 0\nEND\n"), true, options).Compiled);
    QFile kdx(options.KdxPath);
    ASSERT_TRUE(kdx.open(QIODevice::ReadOnly));
    const QByteArray bytes = kdx.readAll();
    ASSERT_EQ(bytes.size(), 20094);
    // Three records fill 3 * 16 = 48 bytes; the rest of the program area, 1000 * 16 = 16000 bytes,
    // has to be zero.
    EXPECT_EQ(bytes.mid(48, 16000 - 48), QByteArray(16000 - 48, '\0'));
    // The record count follows the program area, low byte first, and the checksum comes right
    // after it in the same order.
    EXPECT_EQ(bytes.mid(16000, 2), QByteArray("\x03\x00", 2));
    const uint16_t crc = f.c->ProgramImage.Crc;
    EXPECT_EQ(uint8_t(bytes[16002]), crc & 0xFF);
    EXPECT_EQ(uint8_t(bytes[16003]), crc >> 8);
    EXPECT_EQ(bytes.mid(20090, 2), QByteArray("\x01\x00", 2));

    TProgramImage program;
    TPositionImage positions;
    ASSERT_TRUE(DecodeKdx(bytes, program, positions));
    EXPECT_EQ(program.Count, 3);
    EXPECT_EQ(program.Crc, crc);
    EXPECT_EQ(positions.Count, 1);
    EXPECT_FALSE(DecodeKdx(bytes.left(20093), program, positions));
}

TEST(Compile, UnwritableCompiledFileIsReportedAndTheCompileStaysClean)
{
    QTemporaryDir dir;
    CompilerFixture f;
    CompileOptions options;
    // The folder does not exist, so the file can't be opened for writing. The program itself
    // compiles, which is why the result stays clean and the error travels separately in FileError.
    options.KdxPath = dir.filePath("missing/folder/p.kdx");
    const CompileResult r = f.Compile(Program("END\n"), true, options);
    EXPECT_TRUE(r.Compiled);
    EXPECT_FALSE(r.FileError.isEmpty());
    EXPECT_EQ(f.c->ProgramCompiled, 1);
    ASSERT_EQ(f.console.lines.size(), 3);
    EXPECT_TRUE(f.console.lines[0].startsWith("WARNING: The compiled program file could not be written: "));
    EXPECT_EQ(f.console.lines[2], "Compilation completed SUCCESSFULLY");
}

TEST(Compile, ChecksumOnlyCompileChangesNothing)
{
    CompilerFixture f;
    f.positions.SetDataRows({{"0", "P0", "1", "2", "x", "x"}});
    ASSERT_TRUE(f.Compile(Program("SET OLD = 1\nA:\nEND\n")).Compiled);
    const QByteArray before = EncodeKdx(f.c->ProgramImage, f.c->PositionImage);
    const int consoleLines = f.console.lines.size();

    const TextSource changed = Program("SET NEW = 2\nMOVEPTP @P0\nEND\n");
    const std::optional<uint16_t> crc = CompileChecksum(changed, &f.positions);
    ASSERT_TRUE(crc.has_value());
    EXPECT_EQ(EncodeKdx(f.c->ProgramImage, f.c->PositionImage), before);
    EXPECT_EQ(f.c->FindVariable("OLD"), 0);
    EXPECT_EQ(f.c->FindVariable("NEW"), kNotFound);
    EXPECT_EQ(f.c->FindLabel("A"), 1);
    EXPECT_EQ(f.console.lines.size(), consoleLines);
    // the same checksum as a full compile of that text
    EXPECT_EQ(*crc, f.Compile(changed).Crc);

    // a text that does not compile gives no checksum, and a bad row is not reported
    f.positionErrors.clear();
    EXPECT_FALSE(CompileChecksum(Program("FOO\n"), &f.positions).has_value());
    f.positions.SetDataRows({{"0", "P0", "?", "2", "x", "x"}});
    LastRowCheckFailed = true;
    EXPECT_FALSE(CompileChecksum(Program("END\n"), &f.positions).has_value());
    EXPECT_TRUE(f.positionErrors.empty());
    EXPECT_TRUE(LastRowCheckFailed);
    // The flag is global and outlives the fixture, so it is put back for the tests that follow.
    LastRowCheckFailed = false;
}

TEST(Compile, TablesAreAValueOfWhatTheCompileLeft)
{
    // Declared before the compiler, which is given its address, and so destroyed after it.
    CPositionRows table;
    auto compiler = std::make_unique<CKdlCompiler>();
    compiler->SetPositionTable(&table);
    compiler->CreateAliasLists();
    RecordingConsole console;
    CompileOptions options;
    options.Console = &console;
    const CompileResult r = compiler->CompileProgram(Program("SET X = 1\nL:\nEND\n"), true, options);
    ASSERT_TRUE(r.Compiled);
    // A reference to the compiler's live tables, not a copy: the later scan and the failed compile
    // change what t shows.
    const TCompilerTables& t = compiler->Tables();
    EXPECT_EQ(t.ProgramImage.Count, 2);
    EXPECT_EQ(t.ProgramCompiled, 1);
    EXPECT_EQ(t.CompileStats.InstructionCount, 2);
    EXPECT_EQ(t.VariableCount, 1);
    EXPECT_EQ(t.VariableTable[0].Name, "X");
    EXPECT_EQ(t.LabelCount, 1);
    EXPECT_EQ(t.LabelTable[0].Address, 1);
    EXPECT_EQ(compiler->FindLabel("L"), 1);
    EXPECT_EQ(t.FindVariable("X"), 0);
    EXPECT_EQ(t.FindVariable("Y"), kNotFound);
    EXPECT_EQ(t.InstrToLine[1], 2);
    EXPECT_EQ(t.LineToInstr[2], 1);
    EXPECT_EQ(t.PositionImage.Count, 1);
    EXPECT_EQ(t.LastNewVariable, "X");
    EXPECT_EQ(CompileChecksum(Program("SET X = 1\nL:\nEND\n"), &table), r.Crc);

    // A copy handed on keeps the compile's program while the compiler goes on.
    const auto kept = std::make_unique<TCompilerTables>(t);
    int last = 0;
    EXPECT_EQ(compiler->ScanLabels(Program("M:\nEND\n"), &last), 0);
    EXPECT_EQ(t.LabelTable[0].Name, "M");
    EXPECT_FALSE(compiler->CompileProgram(Program("FOO\n"), false).Compiled);
    EXPECT_EQ(t.ProgramCompiled, 0);
    EXPECT_EQ(kept->LabelTable[0].Name, "L");
    EXPECT_EQ(kept->ProgramCompiled, 1);
    EXPECT_EQ(kept->ProgramImage.Crc, r.Crc);
}

// A source that hands every line out in the one buffer it overwrites, as the editor's
// document does: nothing of a line may be read from there once the next line is asked for.
class OneBufferSource : public IProgramSource {
public:
    // Keeps a reference, so the text must outlive the source.
    explicit OneBufferSource(const TextSource& text)
        : text_(text)
    {
    }
    int LineCount() const override { return text_.LineCount(); }
    std::string Line(int i) const override { return text_.Lines[size_t(i)]; }
    std::string_view LineView(int i, std::string& buffer) const override
    {
        // Room for the longest line, so that the buffer stays where it is and a view kept
        // from an earlier line shows the later text instead of freed memory.
        buffer.reserve(size_t(1) << 17);
        // Filling the whole capacity first wipes the tail of a longer earlier line, so a stale
        // view reads # signs there instead of old text that would still look right.
        buffer.assign(buffer.capacity(), '#');
        buffer.assign(text_.Lines[size_t(i)]);
        return buffer;
    }

private:
    const TextSource& text_;
};

// One line of over 70000 characters with a short statement in front, one with the blanks inside
// the condition, then 900 lines of 119 characters, about 107000 in all. The jump to a missing
// label makes the compile fail, so its error and mark are compared as well.
std::string LongLines()
{
    std::string text = "SET LONG = 1 // " + std::string(70000, 'x') + "\n";
    text += "IF LONG =" + std::string(70000, ' ') + "1\nENDIF\n";
    // Many lines kept for the second pass, more than one block of kept text.
    text += Repeat("SET V1 = V1 + 1 // " + std::string(100, 'p'), 900);
    return text + "JUMP NOWHERE\nEND\n";
}

struct BufferCase {
    const char* name;
    std::string text;
};
// Prints the case name alone, since the text may hold lines of 70000 characters.
void PrintTo(const BufferCase& c, std::ostream* os) { *os << c.name; }

class LineBuffer : public ::testing::TestWithParam<BufferCase> {};

// The first compile reads ordinary lines and gives the expected result; the second reads the same
// text through the reused buffer. A token or label name kept as a view into that buffer would turn
// into later text, and records, messages or tables would differ.
TEST_P(LineBuffer, ASourceThatReusesItsBufferCompilesAsItsLines)
{
    const TextSource text = Program(GetParam().text);
    CompilerFixture lines;
    const CompileResult expected = lines.Compile(text);
    CompilerFixture buffered;
    CompileOptions options;
    options.Console = &buffered.console;
    const CompileResult r = buffered.c->CompileProgram(OneBufferSource(text), true, options);
    EXPECT_EQ(r.Compiled, expected.Compiled);
    EXPECT_EQ(r.Crc, expected.Crc);
    EXPECT_EQ(buffered.console.lines, lines.console.lines);
    EXPECT_EQ(buffered.console.marks, lines.console.marks);
    EXPECT_EQ(EncodeKdx(buffered.c->ProgramImage, buffered.c->PositionImage),
              EncodeKdx(lines.c->ProgramImage, lines.c->PositionImage));
    EXPECT_EQ(buffered.c->LabelCount, lines.c->LabelCount);
    for (int i = 0; i < lines.c->LabelCount; ++i) {
        EXPECT_EQ(buffered.c->LabelTable[size_t(i)].Name, lines.c->LabelTable[size_t(i)].Name);
        EXPECT_EQ(buffered.c->LabelTable[size_t(i)].Address, lines.c->LabelTable[size_t(i)].Address);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Compile, LineBuffer,
    ::testing::Values(
        BufferCase{
            "labels refused for each reason and given twice, a handler that jumps",
            "MAIN:\nINT_IN1:\nSET OUT1 = 1\nJUMP MAIN\nRETURN\nMAIN:\n5:\nINT_FOO:\nL 1:\nSET:\nJUMP MAIN\nEND\nLAST:\n"},
        BufferCase{"function calls, some left open: their \"(\" is no text of the line",
                   "SET X = max(1, 2\nSET Y = sin((X\nSET Z = min(X, Y)\nIF X >= Y\nENDIF\nEND\n"},
        BufferCase{
            "tabs, control characters and CR at the line ends, an alias, a block comment",
            "#LIMIT 5\r\n  SET\tA = 1\r\nSET B = LIMIT \r\n\x01WAITPOS\x02\r\n/* open\r\nSET C = 1\r\n*/\r\nEND\r\n"},
        BufferCase{"lines longer than a block of kept text, and more lines than one block holds", LongLines()}));

TEST(Compile, LongLinesKeepTheirTokensForTheSecondPass)
{
    CompilerFixture f;
    EXPECT_FALSE(f.Compile(Program(LongLines())).Compiled);
    // One record per line, the failed jump included: 3 for the first three lines, 900 for the
    // repeated ones, then JUMP and END.
    EXPECT_EQ(f.c->ProgramImage.Count, 905);
    EXPECT_EQ(f.console.lines,
              QStringList({"Line 1 : WARNING Set variable : \"LONG\"", "Line 4 : WARNING Set variable : \"V1\"",
                           "Line 904 : ERROR 25: Incorrect or non-existent label jump", "Compilation ERROR"}));
    // the condition of the long IF line: LONG = 1
    EXPECT_EQ(Hex(f.c->ProgramImage.Records[1]), "02 FD 00 00 00 00 3D FE 00 00 80 3F 02 00 00 00");
}

struct LookCase {
    const char* line;
    bool blank;
};

class BlankLook : public ::testing::TestWithParam<LookCase> {};

// Lines of blanks, control characters and comments are passed over; a line that only comes
// close to one is a statement and is reported.
TEST_P(BlankLook, LineIsPassedOverOrReported)
{
    const LookCase& c = GetParam();
    CompilerFixture f;
    const CompileResult r = f.Compile(Program(std::string("END\n") + c.line + "\nEND\n"), false);
    EXPECT_EQ(r.Compiled, c.blank);
    // Both ENDs make their records whether or not the line between them is reported, and the
    // second one maps to line index 2.
    EXPECT_EQ(f.c->ProgramImage.Count, 2);
    EXPECT_EQ(f.c->InstrToLine[1], 2);
    if (c.blank)
        EXPECT_TRUE(f.console.lines.isEmpty());
    else
        EXPECT_EQ(f.console.marks, std::vector<int>{1});
}

// Tabs and the other control characters below the space count as blank here; 7F and A0 do not.
// Where char is signed, A0 is negative, so a plain comparison with the space would take it for a
// blank.
INSTANTIATE_TEST_SUITE_P(Compile, BlankLook,
                         ::testing::Values(LookCase{"", true}, LookCase{"   ", true}, LookCase{"\t\x01\x1f \r", true},
                                           LookCase{"//", true}, LookCase{"  \t// note", true},
                                           LookCase{"\x02//", true}, LookCase{"//END", true}, LookCase{"/", false},
                                           LookCase{" /", false}, LookCase{"/ /", false}, LookCase{"\t/x", false},
                                           LookCase{"\x7f", false}, LookCase{"\xA0", false}, LookCase{"x //", false}));

// ---------------------------------------------------------------- block resolution

struct BlockCase {
    const char* program;
    int error;                // 0 or the block error code
    int errorLine;            // line of the error (from 0)
    std::vector<std::array<int, 3>> fields; // record, byte offset, expected u16
};

class Blocks : public ::testing::TestWithParam<BlockCase> {};

TEST_P(Blocks, LinkEveryBlockCommand)
{
    const BlockCase& c = GetParam();
    CompilerFixture f;
    const CompileResult r = f.Compile(Program(c.program));
    if (c.error == 0) {
        EXPECT_TRUE(r.Compiled) << f.console.lines.join('\n').toStdString();
    } else {
        EXPECT_FALSE(r.Compiled);
        EXPECT_EQ(f.console.lines[0], CompileErrorLine(c.error, c.errorLine));
        EXPECT_EQ(f.console.marks, std::vector<int>{c.errorLine});
    }
    for (const auto& field : c.fields)
        EXPECT_EQ(U16(f.c->ProgramImage.Records[size_t(field[0])], field[1]), field[2])
            << "record " << field[0] << " byte " << field[1];
}

// Byte 12 holds the record a command is linked to, byte 14 of an IF its ELSE, or 0 without one. In
// the first program IF is record 0, ELSE 2 and ENDIF 4, so the IF gets 4 and 2 and the ELSE gets
// 4. A WHILE points to its ENDWHILE and the ENDWHILE back to its WHILE.
INSTANTIATE_TEST_SUITE_P(Compile, Blocks, ::testing::Values(
    BlockCase{"IF IN1 = 1\nWAITPOS\nELSE\nWAITPOS\nENDIF\n", 0, 0, {{0, 12, 4}, {0, 14, 2}, {2, 12, 4}}},
    BlockCase{"IF IN1 = 1\nWAITPOS\nENDIF\n", 0, 0, {{0, 12, 2}, {0, 14, 0}}},
    // nested: the inner pair resolves first
    BlockCase{"IF IN1 = 1\nIF IN2 = 1\nELSE\nENDIF\nELSE\nENDIF\n", 0, 0,
              {{0, 12, 5}, {0, 14, 4}, {1, 12, 3}, {1, 14, 2}, {2, 12, 3}, {4, 12, 5}}},
    BlockCase{"WHILE IN1 = 1\nWAITPOS\nWAITPOS\nENDWHILE\n", 0, 0, {{0, 12, 3}, {3, 12, 0}}},
    BlockCase{"WHILE IN1 = 1\nWHILE IN2 = 0\nENDWHILE\nENDWHILE\n", 0, 0,
              {{0, 12, 3}, {1, 12, 2}, {2, 12, 1}, {3, 12, 0}}},
    // the two stacks do not check each other
    BlockCase{"IF IN1 = 1\nWHILE IN2 = 0\nENDIF\nENDWHILE\n", 0, 0, {{0, 12, 2}, {1, 12, 3}, {3, 12, 1}}},
    // two ELSEs split by a nested block are not caught: the second one wins
    BlockCase{"IF IN1 = 1\nELSE\nIF IN2 = 1\nENDIF\nELSE\nENDIF\n", 0, 0, {{0, 14, 4}, {4, 12, 5}, {1, 12, 0}}},
    BlockCase{"IF IN1 = 1\nWAITPOS\n", 46, 0, {}},
    BlockCase{"IF IN1 = 1\nWAITPOS\nIF IN2 = 1\nWAITPOS\nENDIF\nWAITPOS\n", 46, 4, {}},
    BlockCase{"WHILE IN1 = 1\nWAITPOS\n", 47, 0, {}},
    BlockCase{"ENDIF\n", 48, 0, {}},
    BlockCase{"WAITPOS\nELSE\n", 48, 1, {}},
    BlockCase{"IF IN1 = 1\nELSE\nELSE\nENDIF\n", 48, 2, {}},
    BlockCase{"WAITPOS\nENDWHILE\n", 49, 1, {}}));

// ENDWHILE repeats bytes 1 to 11 of its WHILE, so the two records differ in the command byte, 05
// or 06, and in the target: 3 leads from the WHILE to the ENDWHILE, 0 back to the WHILE. The 10 is
// stored as a four-byte float, 00 00 20 41.
TEST(Blocks, EndWhileCarriesTheConditionOfItsWhile)
{
    CompilerFixture f;
    ASSERT_TRUE(f.Compile(Program("WHILE $R5 >= 10\nWAITPOS\nWAITPOS\nENDWHILE\n")).Compiled);
    EXPECT_EQ(Hex(f.c->ProgramImage.Records[0]), "05 FA 05 00 00 00 7B FE 00 00 20 41 03 00 00 00");
    EXPECT_EQ(Hex(f.c->ProgramImage.Records[3]), "06 FA 05 00 00 00 7B FE 00 00 20 41 00 00 00 00");
}

} // namespace

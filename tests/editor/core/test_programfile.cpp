/*
 * Tests how a robot program goes from bytes to lines and back, how its files are read and written,
 * and how companion names and a new program's first lines are made. ProgramFileFormat carries the
 * encoding and the line end from decoding to encoding, so a file is saved in the form it had.
 * Encoding takes the format by pointer because it may have to change it: text that Windows-1250
 * cannot hold switches it to UTF-8.
 */
#include "editor/core/programfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One case for both directions: the bytes must decode to these lines, encoding and line end, and
// encoding the lines again must give the written bytes. Plain ASCII without a byte-order mark
// counts as Windows-1250, and a text without a line end gets CrLf.
struct RoundTrip {
    const char* name;
    QByteArray bytes;
    QStringList lines;
    ProgramFileFormat::Encoding encoding;
    ProgramFileFormat::LineEnd lineEnd;
    QByteArray written; // empty: the bytes themselves
};

// "ą" is 0xB9 in Windows-1250 and C4 85 in UTF-8; "ł" is 0xB3 and C5 82.
const RoundTrip kRoundTrips[] = {
    {"crlf", "SET X = 1\r\nEND\r\n", {"SET X = 1", "END"}, ProgramFileFormat::Win1250, ProgramFileFormat::CrLf, {}},
    {"lf", "SET X = 1\nEND\n", {"SET X = 1", "END"}, ProgramFileFormat::Win1250, ProgramFileFormat::Lf, {}},
    {"cr", "SET X = 1\rEND\r", {"SET X = 1", "END"}, ProgramFileFormat::Win1250, ProgramFileFormat::Cr, {}},
    {"empty lines kept",
     "A\r\n\r\n\r\nB\r\n\r\n",
     {"A", "", "", "B", ""},
     ProgramFileFormat::Win1250,
     ProgramFileFormat::CrLf,
     {}},
    {"missing last line end is added",
     "A\r\nB",
     {"A", "B"},
     ProgramFileFormat::Win1250,
     ProgramFileFormat::CrLf,
     "A\r\nB\r\n"},
    {"no line end at all", "END", {"END"}, ProgramFileFormat::Win1250, ProgramFileFormat::CrLf, "END\r\n"},
    {"empty file", "", {}, ProgramFileFormat::Win1250, ProgramFileFormat::CrLf, {}},
    {"windows-1250 letters",
     "// Za\xB3\xB9\x63znik\r\n",
     {QString::fromUtf8("// Załącznik")},
     ProgramFileFormat::Win1250,
     ProgramFileFormat::CrLf,
     {}},
    {"utf-8 letters",
     "// Za\xC5\x82\xC4\x85\x63znik\n",
     {QString::fromUtf8("// Załącznik")},
     ProgramFileFormat::Utf8,
     ProgramFileFormat::Lf,
     {}},
    {"utf-8 with bom",
     "\xEF\xBB\xBFSET X = 1\r\n",
     {"SET X = 1"},
     ProgramFileFormat::Utf8Bom,
     ProgramFileFormat::CrLf,
     {}},
    {"a byte-order mark after the first is text",
     "\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF"
     "A\r\n",
     {QString(2, QChar(0xFEFF)) + "A"},
     ProgramFileFormat::Utf8Bom,
     ProgramFileFormat::CrLf,
     {}},
    {"first line end decides",
     "A\nB\r\nC\n",
     {"A", "B", "C"},
     ProgramFileFormat::Win1250,
     ProgramFileFormat::Lf,
     "A\nB\nC\n"},
};

} // namespace

TEST(ProgramFile, DecodesAndWritesBackTheSameWay)
{
    for (const RoundTrip& t : kRoundTrips) {
        SCOPED_TRACE(t.name);
        ProgramFileFormat f;
        // Decoding fills f, and the same f goes to EncodeProgram below; a fresh one would turn the
        // Lf and UTF-8 cases into Windows-1250 with CrLf.
        const QStringList lines = DecodeProgram(t.bytes, &f);
        EXPECT_EQ(lines, t.lines);
        EXPECT_EQ(f.encoding, t.encoding);
        EXPECT_EQ(f.lineEnd, t.lineEnd);
        // For the empty file both byte arrays are empty, so no lines must give no bytes, not a
        // lone line end.
        EXPECT_EQ(EncodeProgram(lines, &f), t.written.isEmpty() ? t.bytes : t.written);
    }
}

TEST(ProgramFile, NewProgramIsWindows1250WithCrLf)
{
    ProgramFileFormat f;
    // Every line gets its own line end, the empty last one too, hence two CR LF pairs in a row.
    EXPECT_EQ(EncodeProgram({QString::fromUtf8("// ą"), QString()}, &f), QByteArray("// \xB9\r\n\r\n"));
}

TEST(ProgramFile, TextWindows1250CannotHoldIsWrittenAsUtf8)
{
    ProgramFileFormat f;
    // The arrow U+2192 has no place in Windows-1250. The caller's format changes with the bytes,
    // to UTF-8 without a byte-order mark, and the line end stays CrLf.
    const QByteArray bytes = EncodeProgram({QString::fromUtf8("// → ok")}, &f);
    EXPECT_EQ(f.encoding, ProgramFileFormat::Utf8);
    EXPECT_EQ(bytes, QByteArray("// \xE2\x86\x92 ok\r\n"));
}

TEST(ProgramFile, FileRoundTripKeepsTheBytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("robot.prg"));
    // The c is written as \x63 because a plain c after \xB9 would be read as another hex digit of
    // the escape.
    const QByteArray original("// Za\xB3\xB9\x63znik\r\nSET X = 1\r\n\r\nEND\r\n");
    {
        // The block closes the file, so its bytes are on disk before ReadProgramFile opens it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(original);
    }
    QStringList lines;
    ProgramFileFormat format;
    QString error;
    ASSERT_TRUE(ReadProgramFile(path, &lines, &format, &error));
    const QString copy = dir.filePath(QStringLiteral("copy.prg"));
    // The format that came from reading is passed on, which keeps the two Windows-1250 letters as
    // single bytes.
    ASSERT_TRUE(WriteProgramFile(copy, lines, &format, &error));
    QFile c(copy);
    ASSERT_TRUE(c.open(QIODevice::ReadOnly));
    EXPECT_EQ(c.readAll(), original);
}

TEST(ProgramFile, FailuresSayWhy)
{
    QTemporaryDir dir;
    QStringList lines;
    ProgramFileFormat format;
    QString error;
    EXPECT_FALSE(ReadProgramFile(dir.filePath(QStringLiteral("none.prg")), &lines, &format, &error));
    EXPECT_FALSE(error.isEmpty());
    // Without this the message of the failed read would satisfy the check after the failed write.
    error.clear();
    // Missing folders are not created on writing; the write fails instead.
    EXPECT_FALSE(WriteProgramFile(dir.filePath(QStringLiteral("no/such/folder/a.prg")), {"END"}, &format, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(ProgramFile, CompanionNamesCutThreeCharacters)
{
    // The last three characters are replaced whatever they are, and the dot is not looked for:
    // "robot.prg" keeps "robot." and gains "csv".
    EXPECT_EQ(CompanionPath(QStringLiteral("/work/robot.prg"), QStringLiteral("csv")),
              QStringLiteral("/work/robot.csv"));
    EXPECT_EQ(CompanionPath(QStringLiteral("/work/robot.prg"), QStringLiteral("cfg")),
              QStringLiteral("/work/robot.cfg"));
    // Without an extension the name itself is cut: "robot" loses "bot" and becomes "rocsv".
    EXPECT_EQ(CompanionPath(QStringLiteral("/work/robot"), QStringLiteral("csv")), QStringLiteral("/work/rocsv"));
    EXPECT_EQ(CompanionPath(QStringLiteral("/work/a.program"), QStringLiteral("kdx")),
              QStringLiteral("/work/a.progkdx"));
    // A path shorter than three characters is used up whole, and only the new ending remains.
    EXPECT_EQ(CompanionPath(QStringLiteral("ab"), QStringLiteral("csv")), QStringLiteral("csv"));
    EXPECT_EQ(ProgramCaptionName(QStringLiteral("/work/robot.prg")), QStringLiteral("robot"));
}

TEST(ProgramFile, NewProgramTemplate)
{
    const QStringList lines =
        NewProgramLines(QDate(2025, 3, 5), QStringLiteral("// Date:"), QStringLiteral("// Hint: x"));
    // Two comment lines are followed by 32 empty ones.
    ASSERT_EQ(lines.size(), 34);
    // The date is day-month-year without leading zeros and follows the given text directly; a
    // space between them has to come from the caller, as in the last check.
    EXPECT_EQ(lines[0], QStringLiteral("// Date:5-3-2025"));
    EXPECT_EQ(lines[1], QStringLiteral("// Hint: x"));
    for (int i = 2; i < 34; ++i)
        EXPECT_TRUE(lines[i].isEmpty());
    EXPECT_EQ(NewProgramLines(QDate(2026, 12, 17), QStringLiteral("// Data: "), QString())[0],
              QStringLiteral("// Data: 17-12-2026"));
}

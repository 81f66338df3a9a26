/*
 * Checks the position table from its text cells to the controller image and to CSV files and back.
 * CheckPositionRow validates one row and fills a POS; BuildPositionImage packs the rows into
 * 18-byte records with a count and a checksum; FindPosition looks names up. Number parsing depends
 * on a process-wide user locale, and ParseRow on the global LastRowCheckFailed, so tests that rely
 * on either set it first. Table rows count from 1, since row 0 is not data, while positions found
 * by name count from 0.
 */
#include "langtest.h"

#include "common/crc16.h"
#include "common/userlocale.h"
#include "language/positions.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Row = CPositionRows::Row;

// Runs a test under a user locale, then puts the C locale back.
struct LocaleScope {
    explicit LocaleScope(const QLocale& l) { SetUserLocale(l); }
    // Sets the C locale, not the one that was active before, so nested scopes would not restore
    // the outer one.
    ~LocaleScope() { SetUserLocale(QLocale::c()); }
};

// The row holds its number, its name and the values X, Y, Z and RZ. The result is 0, kPosBadName,
// or 35 to 38 for the first to fourth value. Bit i of flags is set when value i is a number and
// clear when it is an x.
struct RowCase {
    Row row;
    int result;
    uint8_t flags;
};

class CheckRow : public ::testing::TestWithParam<RowCase> {};

TEST_P(CheckRow, ValidatesNameAndValues)
{
    LocaleScope scope(QLocale::c());
    CPositionRows t;
    t.SetDataRows({GetParam().row});
    POS p;
    // A marker that no passing case expects, so a write to Flags on a failed check would show.
    p.Flags = 0xAA;
    EXPECT_EQ(CheckPositionRow(t, 1, &p), GetParam().result);
    EXPECT_EQ(p.Flags, GetParam().result == 0 ? GetParam().flags : 0xAA); // written only on success
}

// The values "x", "1.5", "x", "-2" set bits 1 and 3, which gives 0x0A. An x may be upper case or
// have blanks around it, but an empty cell or a number after a tab is refused. An empty name
// passes, and reserved words are matched by case: "set" is fine, "SET" is not. The last case is
// 10^40, beyond the largest float of about 3.4 * 10^38.
INSTANTIATE_TEST_SUITE_P(Rows, CheckRow, ::testing::Values(
    RowCase{{"0", "P1", "1", "2", "3", "4"}, 0, 0x0F},
    RowCase{{"0", "P1", "x", "X", " x ", "x"}, 0, 0x00},
    RowCase{{"0", "", "x", "1.5", "x", "-2"}, 0, 0x0A},
    RowCase{{"0", "set", "0", "0", "0", "0"}, 0, 0x0F},
    RowCase{{"0", "out", "+1", "-1", ".5", "5."}, 0, 0x0F},
    RowCase{{"0", "A B", "0", "0", "0", "0"}, kPosBadName, 0},
    RowCase{{"0", "SET", "0", "0", "0", "0"}, kPosBadName, 0},
    RowCase{{"0", "OUT", "0", "0", "0", "0"}, kPosBadName, 0},
    RowCase{{"0", "P-1", "0", "0", "0", "0"}, kPosBadName, 0},
    RowCase{{"0", "P", "xx", "0", "0", "0"}, 35, 0},
    RowCase{{"0", "P", "0", "1..2", "0", "0"}, 36, 0},
    RowCase{{"0", "P", "0", "0", "", "0"}, 37, 0},
    RowCase{{"0", "P", "0", "0", "0", "1e5"}, 38, 0},
    RowCase{{"0", "P", "0", "\t1", "0", "0"}, 36, 0},
    // numbers the check passes but no conversion can take are refused the same way
    RowCase{{"0", "P", "-", "0", "0", "0"}, 35, 0},
    RowCase{{"0", "P", "0", ",", "0", "0"}, 36, 0},
    RowCase{{"0", "P", "0", "0", "1,5", "0"}, 37, 0},
    RowCase{{"0", "P", "0", "0", "0", "1" + std::string(40, '0')}, 38, 0}));

// Under the Polish locale the comma is the only separator: "1,5" is read as 1.5 and "1.5" is
// refused with 35. Both expected fractions are exact in binary, so they can be compared with ==.
TEST(CheckRow, UsesTheDecimalSeparatorOfTheUserLocale)
{
    LocaleScope scope(QLocale(QLocale::Polish, QLocale::Poland));
    CPositionRows t;
    t.SetDataRows({{"0", "P", "1,5", "-0,25", "x", "x"}});
    POS p;
    ASSERT_EQ(CheckPositionRow(t, 1, &p), 0);
    EXPECT_EQ(p.Value[0], 1.5f);
    EXPECT_EQ(p.Value[1], -0.25f);
    // An x reads as zero; only its clear flag bit tells it from a real 0.
    EXPECT_EQ(p.Value[2], 0.0f);
    EXPECT_EQ(p.Number, 1);
    t.SetDataRows({{"0", "P", "1.5", "0", "x", "x"}});
    EXPECT_EQ(CheckPositionRow(t, 1, &p), 35);
}

TEST(ParseRow, AFailedCheckSilencesTheNextOne)
{
    CPositionRows t;
    t.SetDataRows({{"0", "P", "1", "abc", "x", "x"}, {"1", "Q", "1", "1", "1", "1"}});
    // The flag is global and outlives a test, so it is cleared here to keep the first call from
    // being skipped.
    LastRowCheckFailed = false;
    POS p;
    EXPECT_EQ(ParseRow(t, 1, &p), 36);
    EXPECT_TRUE(LastRowCheckFailed);
    p.Name = "untouched";
    EXPECT_EQ(ParseRow(t, 1, &p), 0); // answered as valid, once, without looking
    EXPECT_EQ(p.Name, "untouched");
    // The skipped call cleared the flag, so the row is really checked again and fails again.
    EXPECT_EQ(ParseRow(t, 1, &p), 36);
    // The flag is not tied to a row: the failure on row 1 makes this first call for row 2 return 0
    // unchecked. Only the next call reads the row and fills in "Q".
    EXPECT_EQ(ParseRow(t, 2, &p), 0);
    EXPECT_EQ(ParseRow(t, 2, &p), 0);
    EXPECT_EQ(p.Name, "Q");
    EXPECT_FALSE(LastRowCheckFailed);
}

// A record is a zero byte, the flags byte and four 4-byte floats, 18 bytes in all. With values 1,
// x, -2, x the flags are bits 0 and 2, so 05; 1.0f is 3F800000 and is stored as 00 00 80 3F.
TEST(PositionImage, RecordsHoldFlagsAndLittleEndianFloats)
{
    LocaleScope scope(QLocale::c());
    CPositionRows t;
    t.SetDataRows({{"0", "A", "1", "x", "-2", "x"}, {"1", "B", "x", "x", "x", "x"}});
    TPositionImage image;
    // Filled with junk to prove that a row of x values overwrites the whole record with zeros.
    image.Records[1].fill(0xEE); // what an earlier table left
    ASSERT_TRUE(BuildPositionImage(t, image));
    EXPECT_EQ(Hex(image.Records[0].data(), 18), "00 05 00 00 80 3F 00 00 00 00 00 00 00 C0 00 00 00 00");
    EXPECT_EQ(Hex(image.Records[1].data(), 18), "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
    EXPECT_EQ(image.Count, 2);
    // The checksum covers the used records only, here 2 * 18 = 36 bytes.
    EXPECT_EQ(image.Crc, ModbusCrc16(image.Records[0].data(), 36));

    uint8_t bytes[TPositionImage::kSize];
    image.Write(bytes);
    // The 227 records take 227 * 18 = 4086 bytes, so the count always follows at offset 4086, low
    // byte first, and then the checksum, also low byte first.
    EXPECT_EQ(Hex(bytes + 4086, 4), Hex(std::array<uint8_t, 4>{2, 0, uint8_t(image.Crc), uint8_t(image.Crc >> 8)}.data(), 4));
}

TEST(PositionImage, BadRowIsReportedAndKeepsCountAndChecksum)
{
    CPositionRows t;
    std::vector<std::pair<int, int>> reports;
    t.OnPositionError = [&](int code, int row) { reports.emplace_back(code, row); };
    t.SetDataRows({{"0", "A", "1", "1", "1", "1"}, {"1", "B C", "1", "1", "1", "1"}});
    TPositionImage image;
    // Odd starting values, so that a failed build that touched the count or checksum would be
    // seen.
    image.Count = 9;
    image.Crc = 0x1234;
    EXPECT_FALSE(BuildPositionImage(t, image));
    EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{kPosBadName, 2}}));
    EXPECT_EQ(image.Count, 9);
    EXPECT_EQ(image.Crc, 0x1234);
    // A failed build leaves the image half updated: the records no longer match the kept count and
    // checksum, so a caller must not use it after false.
    EXPECT_EQ(image.Records[0][1], 0x0F); // the rows before are already rewritten

    // The same failure without the callback; the report count below stays at 1.
    EXPECT_FALSE(BuildPositionImageSilently(t, image));
    EXPECT_EQ(reports.size(), 1u);
}

TEST(PositionImage, HoldsAtMost227Positions)
{
    CPositionRows t;
    std::vector<Row> rows;
    for (int i = 0; i < 230; ++i)
        rows.push_back({std::to_string(i), "P" + std::to_string(i), "1", "2", "3", "4"});
    // Exactly full first, to show that the limit itself is accepted.
    t.SetDataRows(std::vector<Row>(rows.begin(), rows.begin() + 227));
    TPositionImage image;
    ASSERT_TRUE(BuildPositionImage(t, image));
    EXPECT_EQ(image.Count, 227);
    EXPECT_EQ(image.Crc, ModbusCrc16(image.Records[0].data(), 4086));
    // a table that somehow holds more is taken up to the image's end, and its names beyond
    // are not found
    t.SetDataRows(rows);
    // With 230 rows the build still succeeds, and the last three are left out without an error.
    ASSERT_TRUE(BuildPositionImage(t, image));
    EXPECT_EQ(image.Count, 227);
    int index = -1;
    EXPECT_TRUE(FindPosition(t, "P226", &index));
    EXPECT_EQ(index, 226);
    // The lookup keeps to the image's limit, so it never returns an index that has no record.
    EXPECT_FALSE(FindPosition(t, "P227", &index));
}

TEST(FindPosition, FirstExactName)
{
    CPositionRows t;
    // The repeated "A" checks that the first row wins, and the blank in "B " that names are
    // compared without trimming.
    t.SetDataRows({{"0", "A", "1", "1", "1", "1"}, {"1", "B ", "1", "1", "1", "1"}, {"2", "A", "1", "1", "1", "1"}});
    int index = -1;
    EXPECT_TRUE(FindPosition(t, "A", &index));
    EXPECT_EQ(index, 0);
    index = -1;
    EXPECT_FALSE(FindPosition(t, "B", &index));
    // A failed lookup leaves the index alone, so callers must test the return value.
    EXPECT_EQ(index, -1);
    EXPECT_TRUE(FindPosition(t, "B ", &index));
    EXPECT_EQ(index, 1);
}

// Asking past the last separator returns the last field again, which is how the short line "P1;5"
// fills all four values with 5. A trailing semicolon does open a new, empty field, so field 2 of
// "a;b;" is empty.
TEST(Csv, FieldSplitRepeatsTheLastField)
{
    EXPECT_EQ(CsvField("P1;5", 0), "P1");
    for (int k = 1; k < 5; ++k)
        EXPECT_EQ(CsvField("P1;5", k), "5");
    EXPECT_EQ(CsvField("", 0), "");
    EXPECT_EQ(CsvField("a;;c", 1), "");
    EXPECT_EQ(CsvField("a;b;c;d;e;f", 4), "e");
    EXPECT_EQ(CsvField("a;b;", 2), "");
}

struct CsvLoad : ::testing::Test {
    CPositionRows t;
    // Counts callbacks over the whole test and is not reset by a load, so later expectations are
    // running totals.
    int fileErrors = 0;
    CsvLoad()
    {
        t.OnPositionFileError = [this] { ++fileErrors; };
    }
    std::vector<Row> DataRows() const
    {
        std::vector<Row> rows;
        // Starts at 1 to skip row 0, which holds no position.
        for (int r = 1; r < t.RowCount(); ++r) {
            Row row;
            for (int c = 0; c < 6; ++c)
                row[size_t(c)] = t.Cell(c, r);
            rows.push_back(row);
        }
        return rows;
    }
};

// One file may mix CR LF, LF and CR. Fields after the fifth are dropped, so B keeps 5 to 8 and
// loses 9 and 10. The row number in column 0 is not in the file; the load adds it. Blanks around a
// cell are kept.
TEST_F(CsvLoad, ReadsEitherLineEndAndWindows1250Names)
{
    AnsiTextFormat format;
    LoadFromCsvBytes("Start;0;0;0;0\r\n\xA3uk;1.5; x ;-2;x\r\nP1;5\r\n", t, &format);
    EXPECT_EQ(fileErrors, 0);
    EXPECT_EQ(DataRows(), (std::vector<Row>{{"0", "Start", "0", "0", "0", "0"},
                                           {"1", "\xA3uk", "1.5", " x ", "-2", "x"},
                                           {"2", "P1", "5", "5", "5", "5"}}));
    EXPECT_EQ(format.lineEnd, AnsiTextFormat::CrLf);
    EXPECT_EQ(format.encoding, AnsiTextFormat::Win1250);

    LoadFromCsvBytes("A;1;2;3;4\nB;5;6;7;8;9;10\rC;x;x;x;x\r", t, &format);
    EXPECT_EQ(fileErrors, 0);
    EXPECT_EQ(DataRows(), (std::vector<Row>{{"0", "A", "1", "2", "3", "4"},
                                           {"1", "B", "5", "6", "7", "8"},
                                           {"2", "C", "x", "x", "x", "x"}}));

    // UTF-8 names become the same 8-bit names
    LoadFromCsvBytes("\xC5\x81uk;1;1;1;1\n", t, &format);
    EXPECT_EQ(t.Cell(1, 1), "\xA3uk");
    EXPECT_EQ(format.encoding, AnsiTextFormat::Utf8);
}

// The error is reported, but lines read before the bad one remain in the table. RowCount is 3
// after two good lines because row 0 is counted.
TEST_F(CsvLoad, StopsAtALineWithAnEmptyField)
{
    LoadFromCsvBytes("A;1;2;3;4\r\nB;1;2;3;4\r\n\r\n", t);
    EXPECT_EQ(fileErrors, 1);
    EXPECT_EQ(t.RowCount(), 3);
    EXPECT_EQ(t.Cell(1, 2), "B");

    // a bad line inside the file: the lines before it stay, nothing after it
    t.SetDataRows({{"0", "OLD", "1", "1", "1", "1"}, {"1", "OLD", "1", "1", "1", "1"}, {"2", "OLD", "1", "1", "1", "1"}});
    LoadFromCsvBytes("A;1;2;3;4\nB;1;;3;4\nC;1;2;3;4\n", t);
    EXPECT_EQ(fileErrors, 2);
    EXPECT_EQ(DataRows(), (std::vector<Row>{{"0", "A", "1", "2", "3", "4"}}));

    // a bad first line leaves the table of a new program, never the old cells
    t.SetDataRows({{"0", "OLD", "1", "1", "1", "1"}});
    LoadFromCsvBytes(";1;2;3;4\nB;1;2;3;4\n", t);
    EXPECT_EQ(fileErrors, 3);
    EXPECT_EQ(DataRows(), (std::vector<Row>{{"0", "POS0", "x", "x", "x", "x"}}));
}

TEST_F(CsvLoad, AnEmptyLineIsAFileErrorWhateverEndsTheLines)
{
    const struct {
        const char* name;
        QByteArray eol;
    } ends[] = {{"CR LF", "\r\n"}, {"LF", "\n"}, {"CR", "\r"}};
    for (const auto& e : ends) {
        SCOPED_TRACE(e.name);
        // One file has the empty line at its end and the other in the middle. B after the gap must
        // not be loaded, so both give the same single row.
        const QByteArray files[] = {"A;1;2;3;4" + e.eol + e.eol, "A;1;2;3;4" + e.eol + e.eol + "B;1;2;3;4" + e.eol};
        for (const QByteArray& file : files) {
            SCOPED_TRACE(file.toHex().toStdString());
            // The counter keeps growing through the loops, so each file is measured from its own
            // start. Exactly one more error also shows that CR LF is not taken for two line ends.
            const int before = fileErrors;
            LoadFromCsvBytes(file, t);
            EXPECT_EQ(fileErrors, before + 1);
            EXPECT_EQ(DataRows(), (std::vector<Row>{{"0", "A", "1", "2", "3", "4"}}));
        }
    }
}

TEST_F(CsvLoad, EncodingAndLineEndsAreKeptAsInProgramFiles)
{
    // Plain ASCII is the controller's code page, as a program's text is; a file is written
    // back with the encoding and line ends it was read with.
    const QByteArray lukWin1250 = "\xA3uk";
    // ASCII bytes are the same in both encodings, so only the new first name shows which one was
    // used on saving. A last line without an end gets one when saved. The BOM literal is split
    // because the A after it would be read as a further hex digit.
    const struct {
        const char* name;
        QByteArray file;
        AnsiTextFormat::Encoding encoding;
        AnsiTextFormat::LineEnd lineEnd;
        QByteArray saved; // after the first name became "Łuk"
    } cases[] = {
        {"ASCII, CR LF", "A;1;2;3;4\r\nB;x;x;x;x\r\n", AnsiTextFormat::Win1250, AnsiTextFormat::CrLf,
         lukWin1250 + ";1;2;3;4\r\nB;x;x;x;x\r\n"},
        {"ASCII, LF, last line open", "A;1;2;3;4\nB;x;x;x;x", AnsiTextFormat::Win1250, AnsiTextFormat::Lf,
         lukWin1250 + ";1;2;3;4\nB;x;x;x;x\n"},
        {"ASCII, CR", "A;1;2;3;4\rB;x;x;x;x\r", AnsiTextFormat::Win1250, AnsiTextFormat::Cr,
         lukWin1250 + ";1;2;3;4\rB;x;x;x;x\r"},
        {"Windows-1250", "\xA3uk;1;2;3;4\r\n", AnsiTextFormat::Win1250, AnsiTextFormat::CrLf,
         lukWin1250 + ";1;2;3;4\r\n"},
        {"UTF-8", "\xC5\x81uk;1;2;3;4\n", AnsiTextFormat::Utf8, AnsiTextFormat::Lf, "\xC5\x81uk;1;2;3;4\n"},
        {"UTF-8 with BOM",
         "\xEF\xBB\xBF"
         "A;1;2;3;4\r\n",
         AnsiTextFormat::Utf8Bom, AnsiTextFormat::CrLf, "\xEF\xBB\xBF\xC5\x81uk;1;2;3;4\r\n"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnsiTextFormat format;
        LoadFromCsvBytes(c.file, t, &format);
        EXPECT_EQ(fileErrors, 0);
        EXPECT_EQ(format.encoding, c.encoding);
        EXPECT_EQ(format.lineEnd, c.lineEnd);
        t.SetCell(1, 1, lukWin1250.toStdString());
        EXPECT_EQ(SaveToCsvBytes(t, format), c.saved);

        // Saved over the file, the table keeps how the file there was stored.
        const QString path = dir.filePath(QStringLiteral("p.csv"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.file);
        // Closed first so that the buffered bytes are on disk before the format is read from the
        // file.
        f.close();
        // CsvFormatFor runs as an argument, before SaveToCsv starts, so it still sees the old
        // file. Reading the format after the save would be too late.
        ASSERT_TRUE(SaveToCsv(path, t, CsvFormatFor(path)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), c.saved);
        f.close();
    }
}

// An empty file gives the same table as a bad first line, but without a file error.
TEST_F(CsvLoad, EmptyFileGivesTheTableOfANewProgram)
{
    t.SetDataRows({{"0", "OLD", "1", "1", "1", "1"}});
    LoadFromCsvBytes("", t);
    EXPECT_EQ(fileErrors, 0);
    EXPECT_EQ(DataRows(), (std::vector<Row>{{"0", "POS0", "x", "x", "x", "x"}}));
}

// The 73 surplus lines raise a single error between them. RowCount is 228, the 227 positions and
// row 0.
TEST_F(CsvLoad, KeepsTheFirst227Lines)
{
    QByteArray text;
    for (int i = 0; i < 300; ++i)
        text += "P" + QByteArray::number(i) + ";1;2;3;4\r\n";
    LoadFromCsvBytes(text, t);
    EXPECT_EQ(fileErrors, 1);
    EXPECT_EQ(t.RowCount(), 228);
    EXPECT_EQ(t.Cell(1, 227), "P226");
    EXPECT_EQ(t.Cell(0, 227), "226");
}

// Cells are stored as text and not converted: "1,5" and " x " come back unchanged, which makes the
// byte-for-byte comparison possible.
TEST_F(CsvLoad, SaveAndLoadKeepCellsAndBytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("p.csv");
    const QByteArray original("Start;0;0;0;0\r\n\xA3uk;1,5; x ;-2;x\r\n");
    AnsiTextFormat format;
    LoadFromCsvBytes(original, t, &format);
    EXPECT_EQ(SaveToCsvBytes(t, format), original);

    ASSERT_TRUE(SaveToCsv(path, t));
    CPositionRows back;
    AnsiTextFormat newFormat;
    ASSERT_TRUE(LoadFromCsv(path, back, &newFormat));
    EXPECT_EQ(back.Cell(1, 2), "\xA3uk");
    EXPECT_EQ(back.Cell(2, 2), "1,5");
    // A new file is written in the controller's code page with CR LF, as a new program is.
    EXPECT_EQ(newFormat.encoding, AnsiTextFormat::Win1250);
    EXPECT_EQ(newFormat.lineEnd, AnsiTextFormat::CrLf);
    EXPECT_EQ(SaveToCsvBytes(back, newFormat), original);

    QString error;
    EXPECT_FALSE(LoadFromCsv(dir.filePath("none.csv"), back, nullptr, &error));
    EXPECT_FALSE(error.isEmpty());
    // A file that can't be opened fails before the table is cleared, unlike a file with bad
    // content.
    EXPECT_EQ(back.Cell(1, 2), "\xA3uk"); // unchanged
    // Saving does not create directories, so a path through a nonexistent one fails.
    EXPECT_FALSE(SaveToCsv(dir.filePath("no/such/dir.csv"), t, format, &error));
}

// The row number follows the prefix directly, so the prefix must bring its own blank: "Position
// no" gives "Position no3". Codes 36 and 38 share their wording with the compile errors of the
// same number. The bad-name text is returned alone, without prefix or row.
TEST(PositionErrorText, NamesRowAndValue)
{
    EXPECT_EQ(PositionErrorText(36, 3, "Position no", "bad name"), "Position no3: The value of Y invalid or out of range ");
    EXPECT_EQ(PositionErrorText(38, 1, "Pozycja nr ", "bad"), "Pozycja nr 1: The value of RZ invalid or out of range ");
    EXPECT_EQ(PositionErrorText(1, 3, "Position no", "bad name"), "bad name");
}

} // namespace

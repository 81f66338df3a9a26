/*
 * Checks position rows, packs them into the binary image, and loads and saves the table as
 * semicolon-separated text. Both image builders share one loop that parses a row into a POS,
 * encodes it as a record and stops at the first bad row. The interactive route also uses the
 * global LastRowCheckFailed, which makes the check after a failed one answer 0 without reading the
 * row, so the reporting builder clears it before it starts. Loading and saving leave out the row
 * number column, which is numbered anew on every load.
 */
#include "language/positions.h"

#include "common/byteorder.h"
#include "common/numtext.h"
#include "common/userlocale.h"
#include "common/win1250.h"
#include "language/keywords.h"
#include "language/messages.h"
#include "language/plaindecimal.h"

#include <cmath>
#include <string_view>
#include <utility>

// Flags 0x0F marks all four values as given, so the zeros here count as real values and not as
// "x".
POS DefaultPosition = [] {
    POS p;
    p.Name = "POS";
    p.Flags = 0x0F;
    return p;
}();

bool LastRowCheckFailed = false;

namespace {

std::string_view TrimSpaces(std::string_view s)
{
    // Only blanks are trimmed, not tabs. For " 1.5 " b is 1 and the last kept index 3, so three
    // characters remain. The result is a view into the caller's text.
    const size_t b = s.find_first_not_of(' ');
    if (b == std::string_view::npos)
        return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

PositionRecord EncodePosition(const POS& p)
{
    // Byte 0 stays zero. The floats start at 2, 6, 10 and 14, so the last one ends exactly at the
    // 18th byte.
    PositionRecord r{};
    r[1] = p.Flags;
    for (int k = 0; k < 4; ++k)
        WriteF32LE(p.Value[k], &r[2 + 4 * k]);
    return r;
}

// The row check with the separator of the user's locale, asked once per image.
int CheckRow(const IPositionTable& table, int row, POS* out, QChar point)
{
    // The row is collected in a local POS and moved to *out at the end, so a failed check leaves
    // *out as it was.
    POS p;
    p.Name = table.Cell(1, row);
    if (CheckReservedName(p.Name) != 0)
        return kPosBadName;
    for (int k = 0; k < 4; ++k) {
        // This string has to live as long as cell, which is only a view into it.
        const std::string text = table.Cell(2 + k, row);
        const std::string_view cell = TrimSpaces(text);
        if (cell == "x" || cell == "X")
            continue; // the axis is not used: its value stays 0.0
        // Bit k records that value k is given. A row with "x" only in M2/Y ends with flags 0x0D.
        p.Flags |= uint8_t(1u << k);
        double v = 0;
        // A plain number with the locale's separator is read without the round trip
        // through QString; the long way gives it the same value.
        if (!PlainDecimalValue(cell, char(point.unicode()), v)) {
            const QString chars = Win1250ToQString(cell.data(), cell.size());
            // A text that passes the check but not the conversion (a lone sign, the separator
            // the locale does not use) and a value beyond float are refused like any bad value.
            if (!IsNumericText(chars) || !TryStrToFloat(chars, point, v))
                return kPosBadValueX + k;
        }
        // The test is made on the float, because a double can be finite and still exceed the float
        // range. A refusal for k = 1 returns 36.
        if (!std::isfinite(static_cast<float>(v)))
            return kPosBadValueX + k;
        p.Value[k] = static_cast<float>(v);
    }
    p.Number = row;
    *out = std::move(p);
    return 0;
}

int ParseRowWith(const IPositionTable& table, int row, POS* out, QChar point)
{
    // Uses up the flag left by a failed check. The row is not read and *out is not filled,
    // although the result is 0.
    if (LastRowCheckFailed) {
        LastRowCheckFailed = false;
        return 0;
    }
    // Set before the check and cleared only on success, so every failing result leaves it set for
    // the next call.
    LastRowCheckFailed = true;
    const int res = CheckRow(table, row, out, point);
    if (res == 0)
        LastRowCheckFailed = false;
    return res;
}

// Both image builds: the interactive one checks with the flag and reports.
bool BuildImage(const IPositionTable& table, TPositionImage& image, IPositionTable* reporter)
{
    const int rows = PositionRowCount(table);
    const QChar point = UserDecimalPoint();
    for (int row = 1; row <= rows; ++row) {
        POS p;
        // Without a reporter the plain check runs, which neither reads nor changes the flag.
        const int res = reporter ? ParseRowWith(table, row, &p, point) : CheckRow(table, row, &p, point);
        if (res != 0) {
            if (reporter)
                reporter->ShowPositionError(res, row);
            return false;
        }
        // Records are written as the rows pass, so after a later failure the image already holds
        // the new records of the rows before it.
        image.Records[size_t(row - 1)] = EncodePosition(p);
    }
    image.Count = uint16_t(rows);
    image.Crc = image.Checksum();
    return true;
}

} // namespace

// One row is the header. A table of 301 rows would give 300 and is cut to 227; a table with no
// rows gives 0 and not -1.
int PositionRowCount(const IPositionTable& table) { return std::clamp(table.RowCount() - 1, 0, kMaxPositions); }

int CheckPositionRow(const IPositionTable& table, int row, POS* out)
{
    return CheckRow(table, row, out, UserDecimalPoint());
}

int ParseRow(const IPositionTable& table, int row, POS* out)
{
    return ParseRowWith(table, row, out, UserDecimalPoint());
}

bool BuildPositionImage(IPositionTable& table, TPositionImage& image)
{
    // A flag left over from an earlier check would make row 1 pass unread and be encoded from an
    // empty POS.
    LastRowCheckFailed = false;
    return BuildImage(table, image, &table);
}

bool BuildPositionImageSilently(const IPositionTable& table, TPositionImage& image)
{
    return BuildImage(table, image, nullptr);
}

bool FindPosition(const IPositionTable& table, const std::string& name, int* index)
{
    const int rows = PositionRowCount(table);
    // With duplicate names the lowest row wins. A match in grid row 3 gives index 2; without a
    // match *index is not written.
    for (int row = 1; row <= rows; ++row)
        if (table.Cell(1, row) == name) {
            *index = row - 1;
            return true;
        }
    return false;
}

std::string CsvField(const std::string& line, int k)
{
    size_t start = 0;
    // Moves start past k separators and stops early at the last field. In "A;1;2", k = 1 gives
    // "1", and k = 2 or more gives "2".
    for (int i = 0; i < k; ++i) {
        const size_t semi = line.find(';', start);
        if (semi == std::string::npos)
            break;
        start = semi + 1;
    }
    const size_t end = line.find(';', start);
    return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

void ResetToNewTable(IPositionTable& table)
{
    // Two rows are the header and one position, which also drops the rows of a longer table.
    table.SetRowCount(2);
    table.SetCell(0, 1, "0");
    table.SetCell(1, 1, "POS0");
    for (int c = 2; c < IPositionTable::kColumns; ++c)
        table.SetCell(c, 1, "x");
}

namespace {
void LoadLines(const QStringList& lines, IPositionTable& table)
{
    if (lines.isEmpty()) {
        ResetToNewTable(table);
        return;
    }
    // The table holds at most 227 positions: the lines after them are not loaded.
    const int n = std::min(int(lines.size()), kMaxPositions);
    table.SetRowCount(n + 1);
    for (int i = 0; i < n; ++i) {
        const std::string line = QStringToWin1250(lines[i]);
        table.SetCell(0, i + 1, std::to_string(i));
        for (int c = 1; c < IPositionTable::kColumns; ++c) {
            // Column c takes field c - 1, since the file has no number column. As CsvField repeats
            // the last field, a line "P;1" fills all four value columns with "1"; only an empty
            // field stops the load.
            const std::string field = CsvField(line, c - 1);
            // If the third line is bad, i is 2 and the table shrinks to 3 rows, the header and two
            // positions.
            if (field.empty()) {
                // Keep the lines before the bad one; never a table without rows, never
                // cells of the table that was there before.
                if (i == 0)
                    ResetToNewTable(table);
                else
                    table.SetRowCount(i + 1);
                table.ShowPositionFileError();
                return;
            }
            table.SetCell(c, i + 1, field);
        }
    }
    if (lines.size() > kMaxPositions)
        table.ShowPositionFileError();
}

} // namespace

void LoadFromCsvBytes(const QByteArray& bytes, IPositionTable& table, AnsiTextFormat* format)
{
    LoadLines(DecodeAnsiText(bytes, format), table);
}

bool LoadFromCsv(const QString& path, IPositionTable& table, AnsiTextFormat* format, QString* error)
{
    QStringList lines;
    // The format is read into a local, so a failed read changes neither the table nor the caller's
    // format.
    AnsiTextFormat fmt;
    if (!ReadAnsiTextFile(path, &lines, &fmt, error))
        return false;
    LoadLines(lines, table);
    if (format)
        *format = fmt;
    return true;
}

AnsiTextFormat NewCsvFormat() { return AnsiTextFormat{}; }

AnsiTextFormat CsvFormatFor(const QString& path)
{
    QStringList lines;
    AnsiTextFormat format;
    if (!ReadAnsiTextFile(path, &lines, &format, nullptr))
        return NewCsvFormat();
    return format;
}

namespace {
QStringList CsvLines(const IPositionTable& table)
{
    QStringList lines;
    // Starts at row 1 and column 1, because the header and the row numbers are not stored in the
    // file.
    for (int row = 1; row < table.RowCount(); ++row) {
        std::string line;
        for (int c = 1; c < IPositionTable::kColumns; ++c) {
            if (c > 1)
                line += ';';
            line += table.Cell(c, row);
        }
        lines << Win1250ToQString(line);
    }
    return lines;
}
} // namespace

QByteArray SaveToCsvBytes(const IPositionTable& table, const AnsiTextFormat& format)
{
    // The encoder takes a pointer to the format, so it gets a copy and the caller's stays
    // unchanged.
    AnsiTextFormat fmt = format;
    return EncodeAnsiText(CsvLines(table), &fmt);
}

bool SaveToCsv(const QString& path, const IPositionTable& table, const AnsiTextFormat& format, QString* error)
{
    AnsiTextFormat fmt = format;
    return WriteAnsiTextFile(path, CsvLines(table), &fmt, error);
}

QString PositionErrorText(int code, int row, const QString& positionNo, const QString& badName)
{
    // The value messages are the compiler's texts of the same codes.
    if (code >= kPosBadValueX && code < kPosBadValueX + 4)
        return positionNo + QString::number(row) + QStringLiteral(": ") + CompileMessageText(code);
    return badName;
}

#pragma once
#include "language/imageblock.h"
#include "language/interfaces.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <string>

#include "platform/textfile.h"

// One position of the position table.
class POS {
public:
    std::string Name;  // the name cell as it is (not trimmed)
    int32_t Number = 0; // the grid row it came from (1-based)
    float Value[4] = {0, 0, 0, 0}; // M1/X, M2/Y, M3/Vel/R, M4/A
    uint8_t Flags = 0; // bit k: value k is given (the cell is not "x")
};

// 18 bytes: 0, flags, then the four values as little-endian floats.
constexpr int kPositionRecordSize = 18;
constexpr int kMaxPositions = 227;
using PositionRecord = std::array<uint8_t, kPositionRecordSize>;

// The positions as they go to the controller and into the compiled file (4090 bytes).
using TPositionImage = TImageBlock<kPositionRecordSize, kMaxPositions>;

// Results of a row check.
constexpr int kPosBadName = 1;
constexpr int kPosBadValueX = 35; // + k for value k

// The template of new rows: "POS", all values 0.0, flags 0x0F.
extern POS DefaultPosition;
// Set while a row check runs and kept when it fails: the next interactive check of any
// row is then answered as valid, once, so that one error is not reported twice in a row.
extern bool LastRowCheckFailed;

// The row check without the flag: 0 and *out filled, kPosBadName, or 35 + k for a value
// that is no number (or no finite float) in the user locale.
int CheckPositionRow(const IPositionTable& table, int row, POS* out);
// The interactive row check, with LastRowCheckFailed (the window's Enter and click checks).
int ParseRow(const IPositionTable& table, int row, POS* out);
// Parses every data row into the image; on the first bad row reports it through the
// table and returns false (count and checksum then keep their values).
bool BuildPositionImage(IPositionTable& table, TPositionImage& image);
// The same without the report and without touching LastRowCheckFailed.
bool BuildPositionImageSilently(const IPositionTable& table, TPositionImage& image);
// Index (data row - 1) of the first row whose name cell equals name exactly.
bool FindPosition(const IPositionTable& table, const std::string& name, int* index);
// Data rows taken into account: at most kMaxPositions.
int PositionRowCount(const IPositionTable& table);

// How a new position file is written: as a new program, Windows-1250 with CR LF.
AnsiTextFormat NewCsvFormat();
// How a save to path writes the position file: as the file there was stored (CR LF when
// it holds no line end), or as a new one when there is none or it cannot be read.
AnsiTextFormat CsvFormatFor(const QString& path);

// Field k (0-based) of a ';'-separated line; a line with fewer fields gives its last one.
std::string CsvField(const std::string& line, int k);

// The position file: one position a line, "name;M1;M2;M3;M4", every line ended, the last
// one too. It is read and written as a program file is (DecodeAnsiText, EncodeAnsiText):
// LoadFromCsv tells how the file was stored so that a save can keep it. Failures of the
// file itself give false and the reason; a line with an empty field stops the load with
// the table's file report.
bool LoadFromCsv(const QString& path, IPositionTable& table, AnsiTextFormat* format = nullptr,
                 QString* error = nullptr);
void LoadFromCsvBytes(const QByteArray& bytes, IPositionTable& table, AnsiTextFormat* format = nullptr);
bool SaveToCsv(const QString& path, const IPositionTable& table, const AnsiTextFormat& format = NewCsvFormat(),
               QString* error = nullptr);
QByteArray SaveToCsvBytes(const IPositionTable& table, const AnsiTextFormat& format);

// The text of a row report: for 35 to 38 positionNo (IDS_6 of the position table window),
// the row, ": " and the value message; for any other code badName (IDS_11).
QString PositionErrorText(int code, int row, const QString& positionNo, const QString& badName);

// Fills the table with the one row of a new program: 0, POS0, x, x, x, x (the header row
// is left to the caller).
void ResetToNewTable(IPositionTable& table);

#pragma once
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

// The program source file (*.prg): one statement a line. Files come from the Windows
// version (Windows-1250, CR LF) or from editors here (UTF-8, LF); a file is written back in
// the encoding and line ends it was read in, so that opening and saving keeps its bytes.
struct ProgramFileFormat {
    enum Encoding { Win1250, Utf8, Utf8Bom };
    enum LineEnd { CrLf, Lf, Cr };
    // A new program: the controller's own code page and CR LF.
    Encoding encoding = Win1250;
    LineEnd lineEnd = CrLf;
};

// Splits the bytes into lines at CR LF, LF or CR (each counts as one line end). A final
// line end does not start another line; an empty file has no lines. The first line end
// found decides how the file is written back; a file without one gets CR LF. Text with a
// BOM or valid UTF-8 with a non-ASCII character is UTF-8; plain ASCII and anything else
// Windows-1250.
QStringList DecodeProgram(const QByteArray& bytes, ProgramFileFormat* format);
// Every line is ended (a missing final line end is added); no lines give an empty file.
// Text that Windows-1250 cannot hold is written as UTF-8 rather than lost (*format tells).
QByteArray EncodeProgram(const QStringList& lines, ProgramFileFormat* format);

// On failure the error says why (the system's reason).
bool ReadProgramFile(const QString& path, QStringList* lines, ProgramFileFormat* format, QString* error);
// Atomic: either the whole new file or the previous one stays.
bool WriteProgramFile(const QString& path, const QStringList& lines, ProgramFileFormat* format, QString* error);

// Companions of a program: the path without its last three characters followed by ext
// ("csv", "cfg", "kdx"); robot.prg gives robot.csv, a path without an extension loses its
// last three characters all the same (C:/work/robot gives C:/work/rocsv).
QString CompanionPath(const QString& programPath, const QString& ext);
// The name in the caption: the file name of the base without its last character
// (C:/work/robot.prg gives robot).
QString ProgramCaptionName(const QString& programPath);

// The text of a new program: dateText followed by day-month-year of date (no leading zeros,
// 5-3-2025), hintText, then 32 empty lines.
QStringList NewProgramLines(const QDate& date, const QString& dateText, const QString& hintText);
// Today's date in UTC.
QDate UtcToday();

#pragma once
#include "platform/textfile.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

// The program source file (*.prg): one statement a line. Files come from the Windows
// version (Windows-1250, CR LF) or from editors here (UTF-8, LF); a file is written back in
// the encoding and line ends it was read in, so that opening and saving keeps its bytes.
// A new program: the controller's own code page and CR LF. Position tables are read and
// written the same way.
using ProgramFileFormat = AnsiTextFormat;

// Lines at CR LF, LF or CR; see DecodeAnsiText and EncodeAnsiText.
inline QStringList DecodeProgram(const QByteArray& bytes, ProgramFileFormat* format)
{
    return DecodeAnsiText(bytes, format);
}
inline QByteArray EncodeProgram(const QStringList& lines, ProgramFileFormat* format)
{
    return EncodeAnsiText(lines, format);
}

// On failure the error says why (the system's reason).
inline bool ReadProgramFile(const QString& path, QStringList* lines, ProgramFileFormat* format, QString* error)
{
    return ReadAnsiTextFile(path, lines, format, error);
}
// A regular file is replaced atomically: either the whole new file or the previous one stays.
inline bool WriteProgramFile(const QString& path, const QStringList& lines, ProgramFileFormat* format, QString* error)
{
    return WriteAnsiTextFile(path, lines, format, error);
}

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

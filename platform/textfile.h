#pragma once
#include <QString>
#include <QStringList>

// How a text file was stored, so that it can be written back the same way.
struct TextFileFormat {
    enum Encoding { Utf8, Utf8Bom, Win1250 };
    Encoding encoding = Utf8;
    bool crlf = false;
    bool finalNewline = true;
};

// The UTF-8 text behind a file's byte-order mark; a further mark at its start is kept as text.
QString DecodeUtf8AfterBom(const QByteArray& bytes);

// Decodes bytes: valid UTF-8 (with or without BOM) as UTF-8, anything else as Windows-1250.
// Either line end is accepted; the first one found decides how the file is written back.
QStringList DecodeTextLines(const QByteArray& bytes, TextFileFormat& format);
QByteArray EncodeTextLines(const QStringList& lines, const TextFileFormat& format);

// Read and write whole text files; on failure the error text says why.
bool ReadTextFile(const QString& path, QStringList& lines, TextFileFormat& format, QString* error = nullptr);
// Written as WriteFileAtomic writes.
bool WriteTextFile(const QString& path, const QStringList& lines, const TextFileFormat& format, QString* error = nullptr);
// A regular file (also one reached through symbolic links, which stay) is replaced
// atomically: either the whole new file or the old one stays. Anything else is written
// into: a device or a pipe, and a descriptor of this process named through /dev/fd,
// /dev/stdout or /proc/self/fd, at the descriptor's position (a shell's ">>" appends).
bool WriteFileAtomic(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Splits text into lines at CR LF, LF or CR, each one line end. A text ending in a line end
// has an empty last line; an empty text has none.
QStringList SplitTextLines(const QString& text);

// The text files of the controller's world (program sources, position tables): the Windows
// version writes them in Windows-1250 with CR LF, editors here may write UTF-8 and LF or CR.
// A file is written back in the encoding and line ends it was read in.
struct AnsiTextFormat {
    enum Encoding { Win1250, Utf8, Utf8Bom };
    enum LineEnd { CrLf, Lf, Cr };
    // A new file: the controller's own code page and CR LF.
    Encoding encoding = Win1250;
    LineEnd lineEnd = CrLf;
};
// Lines as SplitTextLines gives them, but a final line end does not start another line. The
// first line end found decides the format's line end; a file without one gets CR LF. Text
// with a BOM or valid UTF-8 with a non-ASCII character is UTF-8; plain ASCII and anything
// else Windows-1250.
QStringList DecodeAnsiText(const QByteArray& bytes, AnsiTextFormat* format);
// Every line is ended (a missing final line end is added); no lines give an empty file.
// Text that Windows-1250 cannot hold is written as UTF-8 rather than lost (*format tells).
QByteArray EncodeAnsiText(const QStringList& lines, AnsiTextFormat* format);
// Whole files: false with the reason in *error when the file cannot be read or written;
// the write is WriteFileAtomic's, and *format changes only when it succeeds.
bool ReadAnsiTextFile(const QString& path, QStringList* lines, AnsiTextFormat* format, QString* error);
bool WriteAnsiTextFile(const QString& path, const QStringList& lines, AnsiTextFormat* format, QString* error);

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
// Written atomically: either the whole new file or the old one stays.
bool WriteTextFile(const QString& path, const QStringList& lines, const TextFileFormat& format, QString* error = nullptr);
// Atomic write of raw bytes.
bool WriteFileAtomic(const QString& path, const QByteArray& bytes, QString* error = nullptr);

#include "editor/core/programfile.h"

#include "common/win1250.h"
#include "platform/textfile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

QStringList DecodeProgram(const QByteArray& bytes, ProgramFileFormat* format)
{
    ProgramFileFormat f;
    QByteArray body = bytes;
    QString text;
    if (body.startsWith("\xEF\xBB\xBF")) {
        f.encoding = ProgramFileFormat::Utf8Bom;
        text = DecodeUtf8AfterBom(body.mid(3));
    } else {
        bool ascii = true;
        for (const char c : body)
            if (uchar(c) >= 0x80) {
                ascii = false;
                break;
            }
        QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        if (!ascii) {
            text = dec.decode(body);
            if (dec.hasError())
                text.clear();
            else
                f.encoding = ProgramFileFormat::Utf8;
        }
        if (f.encoding == ProgramFileFormat::Win1250)
            text = Win1250ToQString(body);
    }

    QStringList lines;
    bool endSeen = false;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines << text.mid(start, i - start);
        ProgramFileFormat::LineEnd end = ProgramFileFormat::Lf;
        if (c == QLatin1Char('\r')) {
            if (i + 1 < n && text.at(i + 1) == QLatin1Char('\n')) {
                end = ProgramFileFormat::CrLf;
                ++i;
            } else {
                end = ProgramFileFormat::Cr;
            }
        }
        if (!endSeen) {
            f.lineEnd = end;
            endSeen = true;
        }
        start = i + 1;
    }
    if (start < n)
        lines << text.mid(start);
    if (format)
        *format = f;
    return lines;
}

QByteArray EncodeProgram(const QStringList& lines, ProgramFileFormat* format)
{
    if (lines.isEmpty())
        return {};
    const char* eol = format->lineEnd == ProgramFileFormat::CrLf ? "\r\n"
                      : format->lineEnd == ProgramFileFormat::Lf ? "\n"
                                                                 : "\r";
    QString text;
    for (const QString& l : lines) {
        text += l;
        text += QLatin1String(eol);
    }
    if (format->encoding == ProgramFileFormat::Win1250 && !IsWin1250Encodable(text))
        format->encoding = ProgramFileFormat::Utf8;
    switch (format->encoding) {
    case ProgramFileFormat::Win1250: {
        const std::string b = QStringToWin1250(text);
        return QByteArray(b.data(), qsizetype(b.size()));
    }
    case ProgramFileFormat::Utf8Bom: return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case ProgramFileFormat::Utf8: break;
    }
    return text.toUtf8();
}

bool ReadProgramFile(const QString& path, QStringList* lines, ProgramFileFormat* format, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        if (error)
            *error = f.errorString();
        return false;
    }
    *lines = DecodeProgram(bytes, format);
    return true;
}

bool WriteProgramFile(const QString& path, const QStringList& lines, ProgramFileFormat* format, QString* error)
{
    ProgramFileFormat f = *format;
    const QByteArray bytes = EncodeProgram(lines, &f);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    *format = f;
    return true;
}

QString CompanionPath(const QString& programPath, const QString& ext)
{
    return programPath.left(qMax<qsizetype>(0, programPath.size() - 3)) + ext;
}

QString ProgramCaptionName(const QString& programPath)
{
    const QString base = QFileInfo(programPath.left(qMax<qsizetype>(0, programPath.size() - 3))).fileName();
    return base.left(qMax<qsizetype>(0, base.size() - 1));
}

QStringList NewProgramLines(const QDate& date, const QString& dateText, const QString& hintText)
{
    QStringList lines;
    lines << dateText + QStringLiteral("%1-%2-%3").arg(date.day()).arg(date.month()).arg(date.year());
    lines << hintText;
    for (int i = 0; i < 32; ++i)
        lines << QString();
    return lines;
}

QDate UtcToday() { return QDateTime::currentDateTimeUtc().date(); }

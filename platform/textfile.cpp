#include "platform/textfile.h"

#include "common/win1250.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

QString DecodeUtf8AfterBom(const QByteArray& bytes)
{
    // A second mark is text of the file: skipping it too would lose it at every save.
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return dec.decode(bytes);
}

QStringList DecodeTextLines(const QByteArray& bytes, TextFileFormat& format)
{
    QByteArray body = bytes;
    format = TextFileFormat{};
    QString text;
    if (body.startsWith("\xEF\xBB\xBF")) {
        format.encoding = TextFileFormat::Utf8Bom;
        body.remove(0, 3);
        text = DecodeUtf8AfterBom(body);
    } else {
        QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = dec.decode(body);
        if (dec.hasError()) {
            format.encoding = TextFileFormat::Win1250;
            text = Win1250ToQString(body);
        }
    }
    const qsizetype lf = text.indexOf(QLatin1Char('\n'));
    format.crlf = lf > 0 && text.at(lf - 1) == QLatin1Char('\r');
    if (text.isEmpty()) {
        format.finalNewline = false;
        return {};
    }
    format.finalNewline = text.endsWith(QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (format.finalNewline)
        lines.removeLast();
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    return lines;
}

QByteArray EncodeTextLines(const QStringList& lines, const TextFileFormat& format)
{
    const QString eol = format.crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString text = lines.join(eol);
    if (format.finalNewline && !lines.isEmpty())
        text += eol;
    switch (format.encoding) {
    case TextFileFormat::Win1250: {
        const std::string b = QStringToWin1250(text);
        return QByteArray(b.data(), qsizetype(b.size()));
    }
    case TextFileFormat::Utf8Bom:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case TextFileFormat::Utf8:
        break;
    }
    return text.toUtf8();
}

bool ReadTextFile(const QString& path, QStringList& lines, TextFileFormat& format, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    lines = DecodeTextLines(f.readAll(), format);
    return true;
}

bool WriteFileAtomic(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

bool WriteTextFile(const QString& path, const QStringList& lines, const TextFileFormat& format, QString* error)
{
    return WriteFileAtomic(path, EncodeTextLines(lines, format), error);
}

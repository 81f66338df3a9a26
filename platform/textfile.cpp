/*
 * Turns file bytes into lines plus a record of encoding and line ends, and lines back into bytes
 * by that record. The TextFileFormat functions try UTF-8 first and split at LF; the AnsiTextFormat
 * ones keep plain ASCII as Windows-1250 and also split at a lone CR. Both writers encode
 * everything first and pass the bytes to WriteFileAtomic, which resolves links and then either
 * writes into a descriptor or device or replaces a file.
 */
#include "platform/textfile.h"

#include "common/win1250.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

// The caller has already removed the first mark. ConvertInitialBom makes the decoder keep a mark
// at the start, which it would otherwise drop.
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
        // Stateless also makes a sequence cut off at the end of the bytes an error, so such a file
        // is read as Windows-1250.
        QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = dec.decode(body);
        // Decoding happens when the result is converted to the QString, so the error flag means
        // something only after that assignment.
        if (dec.hasError()) {
            format.encoding = TextFileFormat::Win1250;
            text = Win1250ToQString(body);
        }
    }
    const qsizetype lf = text.indexOf(QLatin1Char('\n'));
    // A text that starts with LF has no character before it to look at, hence lf > 0.
    format.crlf = lf > 0 && text.at(lf - 1) == QLatin1Char('\r');
    if (text.isEmpty()) {
        format.finalNewline = false;
        return {};
    }
    format.finalNewline = text.endsWith(QLatin1Char('\n'));
    // "a\nb\n" splits into "a", "b" and an empty string; the last is only the trace of the final
    // line end and is removed.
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
    // A file holding just "\n" is read as one empty line and comes back as "\n"; no lines at all
    // must not gain a line end.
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

namespace {

// Call it straight after the failing call, before anything else can change errno.
QString ErrnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

// The descriptor number when `dir` is this process's descriptor folder (/proc/<pid>/fd, also
// through a thread's task folder) and `name` a number in it; -1 otherwise.
int OwnDescriptor(const QByteArray& dir, const QByteArray& name)
{
    static const QRegularExpression fdDir(QStringLiteral("^/proc/(\\d+)(/task/\\d+)?/fd$"));
    const QRegularExpressionMatch m = fdDir.match(QString::fromLocal8Bit(dir));
    // Another process's folder does not count, as its numbers mean nothing here. Nine digits at
    // most keep the number within an int.
    if (!m.hasMatch() || m.captured(1).toLongLong() != ::getpid() || name.isEmpty() || name.size() > 9)
        return -1;
    for (const char c : name)
        if (c < '0' || c > '9')
            return -1;
    return name.toInt();
}

// Where a write to `path` lands: the file at the end of its symbolic links (links to this
// process's descriptors are not followed: the descriptor itself is the target).
struct WriteTarget {
    QByteArray path;
    int fd = -1;
};

// Follows one link per round and checks for an own descriptor before each step. Where /dev/stdout
// links to /proc/self/fd/1, the second round resolves the folder to /proc/<pid>/fd and returns
// descriptor 1.
WriteTarget ResolveWriteTarget(const QString& path)
{
    WriteTarget t;
    t.path = QFile::encodeName(path);
    // As many links as the kernel follows before it gives up.
    for (int hop = 0; hop < 40 && !t.path.isEmpty(); ++hop) {
        const qsizetype slash = t.path.lastIndexOf('/');
        const QByteArray dir = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : t.path.left(slash);
        const QByteArray name = t.path.mid(slash + 1);
        char real[PATH_MAX];
        // Only the folder is resolved: the last name may not exist yet, or may be a descriptor
        // link that must not be followed.
        if (::realpath(dir.constData(), real)) {
            const QByteArray realDir(real);
            t.fd = OwnDescriptor(realDir, name);
            if (t.fd >= 0)
                return t;
            t.path = (realDir == "/" ? QByteArray() : realDir) + '/' + name;
        }
        struct stat st {};
        if (::lstat(t.path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            break;
        char target[PATH_MAX];
        const ssize_t n = ::readlink(t.path.constData(), target, sizeof target - 1);
        if (n <= 0)
            break;
        // readlink does not end the string with a zero, so the length must come from n.
        const QByteArray next(target, n);
        // A relative link counts from the folder it lies in: /a/b pointing to "c" gives /a/c.
        t.path = next.startsWith('/') ? next : t.path.left(t.path.lastIndexOf('/') + 1) + next;
    }
    return t;
}

// One write may take only part of the bytes, so the loop goes on from where the last one stopped.
bool WriteAll(int fd, const QByteArray& bytes, QString* error)
{
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A descriptor the caller set non-blocking: wait until the reader makes room.
            pollfd pfd{fd, POLLOUT, 0};
            // Waits without a time limit. If the other end has gone, poll returns too and the next
            // write brings the error.
            if (::poll(&pfd, 1, -1) >= 0 || errno == EINTR)
                continue;
        }
        // A write of 0 bytes counts as a failure, or the loop might never end.
        if (n <= 0) {
            if (error)
                *error = n < 0 ? ErrnoText() : QStringLiteral("nothing written");
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

} // namespace

bool WriteFileAtomic(const QString& path, const QByteArray& bytes, QString* error)
{
    const WriteTarget target = ResolveWriteTarget(path);
    // The descriptor belongs to the rest of the process, so it stays open.
    if (target.fd >= 0)
        return WriteAll(target.fd, bytes, error);
    struct stat st {};
    // A path that does not exist yet and a folder both go on to QSaveFile below.
    if (::stat(target.path.constData(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        // A device or a pipe: a file put in its place would take its name, not its job.
        const int fd = ::open(target.path.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) {
            if (error)
                *error = ErrnoText();
            return false;
        }
        const bool ok = WriteAll(fd, bytes, error);
        // Closing can report a late write error. It is looked at only after a good write, so that
        // an earlier error text is kept.
        if (::close(fd) != 0 && ok) {
            if (error)
                *error = ErrnoText();
            return false;
        }
        return ok;
    }
    // QSaveFile fills a temporary file and renames it over the target on commit. Given the
    // resolved path, it replaces the file behind a link and not the link. If a step fails, commit
    // is not reached or fails, and the old file stays.
    QSaveFile f(QFile::decodeName(target.path));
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

namespace {
// The one line splitter of program and position texts; *firstEnd is left alone without a
// line end.
QStringList SplitLines(const QString& text, AnsiTextFormat::LineEnd* firstEnd)
{
    QStringList lines;
    if (text.isEmpty())
        return lines;
    bool endSeen = false;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines << text.mid(start, i - start);
        AnsiTextFormat::LineEnd end = AnsiTextFormat::Lf;
        if (c == QLatin1Char('\r')) {
            // CR LF is one end, so the LF is skipped: "a\r\nb\rc" gives a, b and c, with CrLf as
            // the first end.
            if (i + 1 < n && text.at(i + 1) == QLatin1Char('\n')) {
                end = AnsiTextFormat::CrLf;
                ++i;
            } else {
                end = AnsiTextFormat::Cr;
            }
        }
        if (!endSeen && firstEnd)
            *firstEnd = end;
        endSeen = true;
        start = i + 1;
    }
    // What follows the last line end, an empty string when nothing does.
    lines << text.mid(start);
    return lines;
}
} // namespace

QStringList SplitTextLines(const QString& text) { return SplitLines(text, nullptr); }

QStringList DecodeAnsiText(const QByteArray& bytes, AnsiTextFormat* format)
{
    AnsiTextFormat f;
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        f.encoding = AnsiTextFormat::Utf8Bom;
        text = DecodeUtf8AfterBom(bytes.mid(3));
    } else {
        // ASCII bytes read the same in both encodings, so such a file keeps the default
        // Windows-1250.
        bool ascii = true;
        for (const char c : bytes)
            if (uchar(c) >= 0x80) {
                ascii = false;
                break;
            }
        if (!ascii) {
            QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            text = dec.decode(bytes);
            if (dec.hasError())
                text.clear();
            else
                f.encoding = AnsiTextFormat::Utf8;
        }
        // Reached by plain ASCII and by bytes that failed as UTF-8: a byte E1 followed by a letter
        // is no UTF-8, but is an accented letter in Windows-1250.
        if (f.encoding == AnsiTextFormat::Win1250)
            text = Win1250ToQString(bytes);
    }
    QStringList lines = SplitLines(text, &f.lineEnd);
    if (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        lines.removeLast(); // the final line end starts no line
    if (format)
        *format = f;
    return lines;
}

QByteArray EncodeAnsiText(const QStringList& lines, AnsiTextFormat* format)
{
    // No bytes at all, not even a byte-order mark.
    if (lines.isEmpty())
        return {};
    const char* eol = format->lineEnd == AnsiTextFormat::CrLf ? "\r\n"
                      : format->lineEnd == AnsiTextFormat::Lf ? "\n"
                                                              : "\r";
    QString text;
    for (const QString& l : lines) {
        text += l;
        text += QLatin1String(eol);
    }
    // One character outside the code page moves the whole text to UTF-8, and the caller's format
    // is changed with it.
    if (format->encoding == AnsiTextFormat::Win1250 && !IsWin1250Encodable(text))
        format->encoding = AnsiTextFormat::Utf8;
    switch (format->encoding) {
    case AnsiTextFormat::Win1250: {
        const std::string b = QStringToWin1250(text);
        return QByteArray(b.data(), qsizetype(b.size()));
    }
    case AnsiTextFormat::Utf8Bom: return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case AnsiTextFormat::Utf8: break;
    }
    return text.toUtf8();
}

bool ReadAnsiTextFile(const QString& path, QStringList* lines, AnsiTextFormat* format, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    const QByteArray bytes = f.readAll();
    // readAll returns what it got before an error, so without this check a partly read file would
    // pass as whole.
    if (f.error() != QFileDevice::NoError) {
        if (error)
            *error = f.errorString();
        return false;
    }
    *lines = DecodeAnsiText(bytes, format);
    return true;
}

bool WriteAnsiTextFile(const QString& path, const QStringList& lines, AnsiTextFormat* format, QString* error)
{
    // Encoding may change the format, so it works on a copy until the file is written.
    AnsiTextFormat f = *format;
    if (!WriteFileAtomic(path, EncodeAnsiText(lines, &f), error))
        return false;
    *format = f;
    return true;
}

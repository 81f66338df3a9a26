/*
 * Reads and edits an INI file as a list of text lines. Every lookup scans the lines again through
 * FindSection and FindKey, and a write changes only the lines it concerns, so comments, order and
 * blank lines survive. Edits set modified_, and UpdateFile then writes all lines back in the
 * format that LoadFromBytes found.
 */
#include "platform/inifile.h"

#include "common/numtext.h"
#include "common/win1250.h"
#include "platform/textfile.h"

#include <QFile>
#include <QSaveFile>

namespace {
bool IsHeader(const QString& line, QString* name = nullptr)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return false;
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return false;
    // In "[ Main ] text" the name is "Main"; whatever follows the bracket is ignored.
    if (name)
        *name = t.mid(1, close - 1).trimmed();
    return true;
}
} // namespace

TIniFile::TIniFile(const QString& fileName)
    : fileName_(fileName)
{
    QFile f(fileName);
    // If the file cannot be opened, nothing is loaded and the object keeps its member defaults.
    if (f.open(QIODevice::ReadOnly))
        LoadFromBytes(f.readAll());
}

void TIniFile::LoadFromBytes(const QByteArray& bytes)
{
    TextFileFormat fmt;
    lines_ = DecodeTextLines(bytes, fmt);
    encoding_ = fmt.encoding;
    crlf_ = fmt.crlf;
    // An empty file has no last line to judge by, so text added to it will end with a line break.
    finalNewline_ = bytes.isEmpty() ? true : fmt.finalNewline;
    modified_ = false;
}

// Splits at the first equals sign: "a = b=c" gives the key "a" and the value "b=c". Blank lines,
// comments, headers and lines that have no key before the sign give false.
bool TIniFile::ParseKeyLine(const QString& line, QString& key, QString& value)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('[')))
        return false;
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return false;
    key = t.left(eq).trimmed();
    value = t.mid(eq + 1).trimmed();
    return !key.isEmpty();
}

// Ignores case; if a section occurs twice, the first one is used.
int TIniFile::FindSection(const QString& section) const
{
    QString name;
    for (int i = 0; i < lines_.size(); ++i)
        if (IsHeader(lines_[i], &name) && name.compare(section, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Gives the index just past the section: the next header, or the number of lines for the last
// section.
int TIniFile::SectionEnd(int header) const
{
    int i = header + 1;
    while (i < lines_.size() && !IsHeader(lines_[i]))
        ++i;
    return i;
}

int TIniFile::FindKey(int header, const QString& key) const
{
    // Lets callers pass the result of FindSection straight in, even when the section is missing.
    if (header < 0)
        return -1;
    const int end = SectionEnd(header);
    QString k, v;
    for (int i = header + 1; i < end; ++i)
        if (ParseKeyLine(lines_[i], k, v) && k.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const
{
    const int i = FindKey(FindSection(section), key);
    if (i < 0)
        return def;
    QString k, v;
    ParseKeyLine(lines_[i], k, v);
    // A key that is present with nothing after the sign gives an empty string, not def.
    return v;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int def) const
{
    const int i = FindKey(FindSection(section), key);
    if (i < 0)
        return def;
    return StrToIntDef(ReadString(section, key, QString()), def);
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool def) const
{
    // Every number except 0 counts as true, so "2" does as well.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool TIniFile::ValueExists(const QString& section, const QString& key) const
{
    return FindKey(FindSection(section), key) >= 0;
}

bool TIniFile::SectionExists(const QString& section) const { return FindSection(section) >= 0; }

QStringList TIniFile::ReadSection(const QString& section) const
{
    QStringList keys;
    const int h = FindSection(section);
    if (h < 0)
        return keys;
    const int end = SectionEnd(h);
    QString k, v;
    for (int i = h + 1; i < end; ++i)
        if (ParseKeyLine(lines_[i], k, v))
            keys << k;
    return keys;
}

QStringList TIniFile::ReadSections() const
{
    QStringList names;
    QString name;
    for (const QString& l : lines_)
        if (IsHeader(l, &name))
            names << name;
    return names;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    // Line breaks would split the entry into lines the profile functions cannot read back.
    QString v = value;
    v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString line = key + QLatin1Char('=') + v;
    int h = FindSection(section);
    if (h < 0) {
        // Puts a blank line before the new section, unless the file is empty or already ends with
        // one.
        if (!lines_.isEmpty() && !lines_.last().trimmed().isEmpty())
            lines_ << QString();
        lines_ << QLatin1Char('[') + section + QLatin1Char(']') << line;
        modified_ = true;
        return;
    }
    const int i = FindKey(h, key);
    if (i >= 0) {
        QString oldKey, oldValue;
        ParseKeyLine(lines_[i], oldKey, oldValue);
        // Writing the value already there leaves modified_ alone, so UpdateFile has no reason to
        // touch the file.
        if (oldValue != v) {
            lines_[i] = oldKey + QLatin1Char('=') + v; // the file's own spelling of the key stays
            modified_ = true;
        }
        return;
    }
    // After the section's last non-blank line, so a blank separator line stays before the next section.
    int end = SectionEnd(h);
    // With the header at 4, keys at 5 and 6, a blank line at 7 and the next header at 8, end goes
    // from 8 to 7 and the new key lands above the blank line. In an empty section it stops right
    // below the header.
    while (end - 1 > h && lines_[end - 1].trimmed().isEmpty())
        --end;
    lines_.insert(end, line);
    modified_ = true;
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

// Removes the first match only; a repeated key further down then becomes the one that is read.
void TIniFile::DeleteKey(const QString& section, const QString& key)
{
    const int i = FindKey(FindSection(section), key);
    if (i >= 0) {
        lines_.removeAt(i);
        modified_ = true;
    }
}

void TIniFile::EraseSection(const QString& section)
{
    const int h = FindSection(section);
    if (h < 0)
        return;
    const int end = SectionEnd(h);
    // Takes the section's comments and blank lines along with its keys.
    lines_.erase(lines_.begin() + h, lines_.begin() + end);
    modified_ = true;
}

bool TIniFile::UpdateFile()
{
    if (!modified_)
        return true;
    TextFileFormat fmt;
    fmt.encoding = static_cast<TextFileFormat::Encoding>(encoding_);
    fmt.crlf = crlf_;
    fmt.finalNewline = finalNewline_;
    if (fmt.encoding == TextFileFormat::Win1250) {
        for (const QString& l : lines_)
            if (!IsWin1250Encodable(l)) {
                // One such character turns the whole file into UTF-8. Only the local fmt changes,
                // so encoding_ keeps its value and the next write checks again.
                fmt.encoding = TextFileFormat::Utf8; // keep what cannot be written in 8 bits
                break;
            }
    }
    // A settings file that the user may write can sit in a folder that the user may not
    // (a system-wide install): with no room for a temporary file beside it, it is written
    // in place. Either way it keeps its permission bits.
    const QByteArray bytes = EncodeTextLines(lines_, fmt);
    QSaveFile f(fileName_);
    f.setDirectWriteFallback(true);
    // The new content replaces the file only at commit, unless it is written in place. After a
    // failure modified_ stays set, so a later call tries again.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        error_ = f.errorString();
        return false;
    }
    modified_ = false;
    return true;
}

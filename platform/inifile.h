#pragma once
#include <QString>
#include <QStringList>

// INI files with the semantics of the Windows profile functions: [Section] and key=value
// lines, names case-insensitive, values raw text, an existing key replaced in place, a new
// key appended at the end of its section. Changes are kept in memory until UpdateFile(),
// which writes atomically in the file's own encoding and line ends (in place when the
// folder has no room for a temporary file).
class TIniFile {
public:
    explicit TIniFile(const QString& fileName);

    const QString& FileName() const { return fileName_; }

    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    int ReadInteger(const QString& section, const QString& key, int def) const;
    bool ReadBool(const QString& section, const QString& key, bool def) const;
    bool ValueExists(const QString& section, const QString& key) const;
    bool SectionExists(const QString& section) const;
    QStringList ReadSection(const QString& section) const; // the keys, in file order
    QStringList ReadSections() const;

    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);
    void DeleteKey(const QString& section, const QString& key);
    void EraseSection(const QString& section);

    bool Modified() const { return modified_; }
    // Writes the file if anything changed; false (with ErrorString) when it cannot be written.
    bool UpdateFile();
    const QString& ErrorString() const { return error_; }

    // The whole file as it would be written (tests, fuzzing).
    QStringList Lines() const { return lines_; }
    void LoadFromBytes(const QByteArray& bytes);

private:
    int FindSection(const QString& section) const;     // line index of the header, or -1
    int SectionEnd(int header) const;                  // index after the last line of the section
    int FindKey(int header, const QString& key) const; // line index, or -1
    static bool ParseKeyLine(const QString& line, QString& key, QString& value);

    QString fileName_;
    QStringList lines_;
    int encoding_ = 0;
    bool crlf_ = false;
    bool finalNewline_ = true;
    bool modified_ = false;
    QString error_;
};

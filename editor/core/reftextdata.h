#pragma once
#include <QString>
#include <QStringList>
#include <vector>

// The reference texts of the motion language: one table for the instructions and one for
// the registers. An entry has one or more keys and its lines. GUI-free.
struct RefEntry {
    std::vector<const char*> Keys;
    std::vector<const char*> Lines; // UTF-8
};

const std::vector<RefEntry>& CommandReference();
const std::vector<RefEntry>& RegisterReference();

// Appends the lines of every entry that has the key (exact, case-sensitive).
void AppendReferenceLines(const std::vector<RefEntry>& table, const QString& key, QStringList* lines);
// The instruction's lines; the key loses leading and trailing blanks and control characters.
void GetCommandHelp(const QString& key, QStringList* lines);
// The register's lines; the key is used unchanged.
void GetRegisterHelp(const QString& key, QStringList* lines);
// The key as the command list's click gives it, without the blanks and control
// characters around it.
QString TrimKey(const QString& key);

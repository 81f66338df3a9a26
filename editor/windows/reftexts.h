#pragma once
#include <QString>

class QListWidget;

// The editor's command and register lists and their reference texts.

// Empties both lists and fills them: " " + each instruction name, each register name.
void FillCommandLists(QListWidget* commands, QListWidget* registers);
// The reference text of an instruction, its lines joined by "\n"; the key is trimmed of
// blanks and control characters first. Empty for an unknown key.
QString GetCommandHelp(const QString& key);
// The same for a register; the key is used as it is.
QString GetRegisterHelp(const QString& key);

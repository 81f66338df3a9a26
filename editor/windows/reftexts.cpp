/*
 * Fills the command and register lists from the language's tables and returns reference texts as
 * one string, joining the lines that the two-argument overloads collect.
 */
#include "editor/windows/reftexts.h"

#include "editor/core/reftextdata.h"
#include "language/keywords.h"

#include <QListWidget>

void FillCommandLists(QListWidget* commands, QListWidget* registers)
{
    // Either list may be null and is then left out; the other is still filled.
    if (commands) {
        commands->clear();
        for (const CommandEntry& c : InstructionTable)
            commands->addItem(QStringLiteral(" ") + QLatin1String(c.Name));
    }
    if (registers) {
        registers->clear();
        for (const RegisterEntry& r : RegisterTable)
            registers->addItem(QLatin1String(r.Name));
    }
}

QString GetCommandHelp(const QString& key)
{
    QStringList lines;
    GetCommandHelp(key, &lines);
    return lines.join(QLatin1Char('\n'));
}

QString GetRegisterHelp(const QString& key)
{
    QStringList lines;
    GetRegisterHelp(key, &lines);
    return lines.join(QLatin1Char('\n'));
}

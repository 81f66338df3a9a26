/*
 * Derives companion paths and the caption name from a program's path, and supplies the first lines
 * of a new program.
 */
#include "editor/core/programfile.h"

#include <QDateTime>
#include <QFileInfo>

QString CompanionPath(const QString& programPath, const QString& ext)
{
    // Without qMax a path under three characters would give left() a negative count, which returns
    // the whole string.
    return programPath.left(qMax<qsizetype>(0, programPath.size() - 3)) + ext;
}

QString ProgramCaptionName(const QString& programPath)
{
    // For C:/work/robot.prg this leaves "robot."; the next cut takes the dot.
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

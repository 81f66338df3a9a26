// kdlc PROGRAM.prg [--positions POSITIONS.csv] [--out OUT.kdx] [--console CONSOLE.txt]
//
// Compiles a motion program as the studio's editor does (verbosely). The console lines go
// to CONSOLE.txt or standard output; what the studio shows in a message box (a bad
// position row or position file) goes to standard error. The compiled file is written
// only when the compile is clean: to OUT.kdx, or, as the studio does, beside the program
// under its name with the last three characters replaced by "kdx" (program.prg gives
// program.kdx).
// Exit: 0 clean compile, 1 compile errors, 2 unusable arguments or unreadable/unwritable files.
#include "common/win1250.h"
#include "editor/core/programfile.h"
#include "language/compiler.h"
#include "language/kdxfile.h"
#include "language/messages.h"
#include "language/positionrows.h"
#include "language/positions.h"
#include "platform/textfile.h"

#include <QFile>
#include <QStringList>
#include <cstdio>
#include <memory>

namespace {

// The position table window's texts in English, as the studio shows them.
const char* const kPositionNo = "Position no";                                      // IDS_6
const char* const kBadName = "Wrong character or reserved string  in position name"; // IDS_11
const char* const kRowErrorCaption = "Error input position";                         // IDS_12
const char* const kFileError = "File error - not loaded all items.";                 // IDS_23
const char* const kFileErrorCaption = "Positions file";                              // IDS_24

void Err(const QString& text) { std::fprintf(stderr, "%s\n", text.toUtf8().constData()); }

const char* const kUsage =
    "usage: kdlc PROGRAM.prg [--positions POSITIONS.csv] [--out OUT.kdx] [--console CONSOLE.txt]\n"
    "Compiles a motion program as the studio does.\n"
    "  --positions FILE  the position table (*.csv) of the program\n"
    "  --out FILE        the compiled program; without it, beside PROGRAM under its name\n"
    "                    with the last three characters replaced by kdx (program.prg gives program.kdx)\n"
    "  --console FILE    the compiler's console lines; without it, standard output\n"
    "  --help            this text\n"
    "Exit: 0 clean compile, 1 compile errors, 2 unusable arguments or unreadable/unwritable files.\n";

int Usage(const QString& why)
{
    Err(QStringLiteral("kdlc: ") + why);
    std::fputs(kUsage, stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QString program, positions, out, consolePath;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        QString* option = a == QLatin1String("--positions") ? &positions
                          : a == QLatin1String("--out")     ? &out
                          : a == QLatin1String("--console") ? &consolePath
                                                            : nullptr;
        if (option) {
            if (i + 1 >= argc || !option->isEmpty())
                return Usage(QStringLiteral("%1 needs one value").arg(a));
            *option = QString::fromLocal8Bit(argv[++i]);
            if (option->isEmpty())
                return Usage(QStringLiteral("%1 needs one value").arg(a));
        } else if (a.startsWith(QLatin1Char('-')) || !program.isEmpty()) {
            return Usage(QStringLiteral("unexpected argument %1").arg(a));
        } else {
            program = a;
        }
    }
    if (program.isEmpty())
        return Usage(QStringLiteral("no program given"));

    CProgramLines source;
    {
        // Read as the editor opens it: CR, LF and CR LF all end a line.
        QStringList text;
        ProgramFileFormat format;
        QString error;
        if (!ReadProgramFile(program, &text, &format, &error))
            return Usage(QStringLiteral("cannot read %1: %2").arg(program, error));
        for (const QString& line : text)
            source.Lines.push_back(QStringToWin1250(line));
    }
    if (out.isEmpty())
        out = CompiledFilePath(program);
    if (out.isEmpty() || SameFile(out, program))
        return Usage(QStringLiteral("the compiled file would overwrite the program %1; give --out").arg(program));
    if (!consolePath.isEmpty() && SameFile(consolePath, program))
        return Usage(QStringLiteral("the console file would overwrite the program %1").arg(program));

    CPositionRows table;
    table.OnPositionError = [](int code, int row) {
        Err(QString::fromLatin1(kRowErrorCaption) + QStringLiteral(": ")
            + PositionErrorText(code, row, QString::fromLatin1(kPositionNo), QString::fromLatin1(kBadName)));
    };
    table.OnPositionFileError = [] {
        Err(QString::fromLatin1(kFileErrorCaption) + QStringLiteral(": ") + QString::fromLatin1(kFileError));
    };
    if (!positions.isEmpty()) {
        QString error;
        if (!LoadFromCsv(positions, table, nullptr, &error))
            return Usage(QStringLiteral("cannot read %1: %2").arg(positions, error));
    }

    auto compiler = std::make_unique<CKdlCompiler>();
    compiler->CreateAliasLists();
    compiler->SetPositionTable(&table);
    CConsoleLines console;
    CompileOptions options;
    options.Console = &console;
    options.KdxPath = out;
    const CompileResult result = compiler->CompileProgram(source, true, options);

    QByteArray text;
    for (const QString& line : console.Lines)
        text += line.toUtf8() + '\n';
    if (consolePath.isEmpty()) {
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    } else {
        QString error;
        if (!WriteFileAtomic(consolePath, text, &error))
            return Usage(QStringLiteral("cannot write %1: %2").arg(consolePath, error));
    }
    if (!result.Compiled)
        return 1;
    if (!result.FileError.isEmpty())
        return Usage(QStringLiteral("cannot write %1: %2").arg(out, result.FileError));
    return 0;
}

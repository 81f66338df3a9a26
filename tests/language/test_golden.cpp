// Whole programs against compiled files derived by hand, through the kdlc tool.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The build has to define GOLDEN_DIR, and KDLC_PATH further down, as string literals, because
// QStringLiteral takes nothing else.
const QString kGolden = QStringLiteral(GOLDEN_DIR);

// A file that cannot be opened reads as empty, so a missing compiled file shows up in the tests as
// a wrong size.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// "R n: bytes" program record n, "P n: bytes" position record n, "@ offset: bytes";
// every byte not listed is 0.
QByteArray ExpectedKdx(const QString& hexFile)
{
    QByteArray out(20094, '\0');
    const QList<QByteArray> lines = ReadAll(hexFile).split('\n');
    for (QByteArray line : lines) {
        // Cuts the line at "#" if there is one; indexOf gives -1 otherwise and the whole line
        // stays. Trimming also removes the CR of a CR LF line end.
        line = line.left(line.indexOf('#') < 0 ? line.size() : line.indexOf('#')).trimmed();
        if (line.isEmpty())
            continue;
        const int colon = line.indexOf(':');
        // The head needs a space between its letter or "@" and the number, because head[1] is read
        // without a check.
        const QList<QByteArray> head = line.left(colon).simplified().split(' ');
        const int n = head[1].toInt();
        // "R 2" starts at byte 32, "P 1" at 16004 + 18 = 16022, and "@ 16000" at 16000 itself.
        int offset = head[0] == "R" ? n * 16 : head[0] == "P" ? 16004 + n * 18 : n;
        // The bytes run on from the start offset without regard to record ends, so a long list
        // continues into the next record. Later lines overwrite earlier ones.
        for (const QByteArray& h : line.mid(colon + 1).simplified().split(' '))
            out[offset++] = char(h.toInt(nullptr, 16));
    }
    return out;
}

struct KdlcRun {
    // Stays -1 when the tool cannot be started, runs out of time or crashes, which keeps those
    // cases apart from its own exit codes 0, 1 and 2.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

KdlcRun Kdlc(const QStringList& args)
{
    QProcess p;
    // Position values are read with the user locale's separator; the files use ".".
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LC_ALL takes precedence over LANG and the other LC_ variables, so this one entry is enough
    // whatever the machine's settings are.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KDLC_PATH), args);
    KdlcRun r;
    // Also false when the program never started. On a timeout the QProcess destructor kills the
    // tool as the function returns.
    if (!p.waitForFinished(30000))
        return r;
    // exitCode() has a meaning only after a normal exit.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// The parameter is a base name in the golden directory: .prg, .console and .kdx.hex belong to each
// program, .csv only to those that use a position table.
class Golden : public ::testing::TestWithParam<const char*> {};

TEST_P(Golden, CompilesToTheExpectedBytesAndConsole)
{
    const QString name = QString::fromLatin1(GetParam());
    QTemporaryDir dir;
    const QString out = dir.filePath(name + ".kdx");
    // With --console the messages go to the file, which is why standard output must be empty
    // below.
    QStringList args{kGolden + "/" + name + ".prg", "--out", out, "--console", dir.filePath("console.txt")};
    if (QFile::exists(kGolden + "/" + name + ".csv"))
        args << "--positions" << kGolden + "/" + name + ".csv";
    const KdlcRun r = Kdlc(args);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_EQ(ReadAll(dir.filePath("console.txt")), ReadAll(kGolden + "/" + name + ".console"));

    const QByteArray got = ReadAll(out);
    const QByteArray expected = ExpectedKdx(kGolden + "/" + name + ".kdx.hex");
    // Must come before the loop: expected has this same size, so i then stays within both arrays.
    ASSERT_EQ(got.size(), 20094);
    // Compared byte by byte to name the first difference. Byte 35, for example, is in program
    // record 35 / 16 = 2, at its byte 3.
    for (int i = 0; i < got.size(); ++i)
        ASSERT_EQ(uint8_t(got[i]), uint8_t(expected[i])) << "first difference at byte " << i;
}

INSTANTIATE_TEST_SUITE_P(Programs, Golden, ::testing::Values("empty", "every_instruction", "positions"));

TEST(Kdlc, ProgramWithErrorsWritesNoFileAndExits1)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("errors.kdx");
    // No --console here, so the messages arrive on standard output and are compared from there.
    const KdlcRun r = Kdlc({kGolden + "/errors.prg", "--out", out});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, ReadAll(kGolden + "/errors.console"));
    EXPECT_FALSE(QFile::exists(out));
}

// Aliases, labels, variables and block comments whose meaning depends on the lines above
// them, in both passes: an alias named like a later label, a set without its keyword, a
// comment opened after a command and closed lines later.
TEST(Kdlc, NamesAndCommentsMeanWhatTheLinesAboveMakeThem)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("order_dependent.kdx");
    const KdlcRun r =
        Kdlc({kGolden + "/order_dependent.prg", "--positions", kGolden + "/order_dependent.csv", "--out", out});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_EQ(r.out, ReadAll(kGolden + "/order_dependent.console"));
    EXPECT_FALSE(QFile::exists(out));
}

// Labels refused for each reason, labels given twice, tabs and control characters inside
// lines, long lines and an unclosed function call, in a file with CR LF line ends.
TEST(Kdlc, LabelsAndSpacingAreReportedLineByLine)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("labels_and_spacing.kdx");
    const KdlcRun r = Kdlc({kGolden + "/labels_and_spacing.prg", "--out", out});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_EQ(r.out, ReadAll(kGolden + "/labels_and_spacing.console"));
    EXPECT_FALSE(QFile::exists(out));
}

TEST(Kdlc, PositionReportsGoToStandardError)
{
    QTemporaryDir dir;
    QFile prg(dir.filePath("p.prg"));
    ASSERT_TRUE(prg.open(QIODevice::WriteOnly));
    // The program uses only A, whose row is good, so the failure comes from row B alone.
    prg.write("MOVEPTP @A\nEND\n");
    // Closing flushes the text to disk before the tool reads it.
    prg.close();
    QFile csv(dir.filePath("p.csv"));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    // "abc" is the third field of the second row, hence "no2" and "Y" in the message: rows are
    // counted from 1 there. The empty last line adds no message.
    csv.write("A;1;2;3;4\nB;1;abc;3;4\n\n");
    csv.close();

    const KdlcRun r = Kdlc({prg.fileName(), "--positions", csv.fileName()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Positions file: File error - not loaded all items.\n"
                     "Error input position: Position no2: The value of Y invalid or out of range \n");
    EXPECT_EQ(r.out, "Compilation ERROR\n");
}

TEST(Kdlc, WithoutOutWritesTheCompiledFileBesideTheProgram)
{
    QTemporaryDir dir;
    const QString prg = dir.filePath("program.prg");
    // Compiled from a copy, because the default output lands in the program's own directory and
    // would otherwise be written among the golden files.
    ASSERT_TRUE(QFile::copy(kGolden + "/every_instruction.prg", prg));
    const KdlcRun r = Kdlc({prg, "--positions", kGolden + "/every_instruction.csv", "--console", dir.filePath("console.txt")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QByteArray got = ReadAll(dir.filePath("program.kdx"));
    ASSERT_EQ(got.size(), 20094);
    EXPECT_EQ(got, ExpectedKdx(kGolden + "/every_instruction.kdx.hex"));
}

TEST(Kdlc, HelpPrintsTheUsage)
{
    // Help that was asked for goes to standard output with exit code 0, while wrong usage reports
    // on standard error with 2.
    for (const char* option : {"--help", "-h"}) {
        const KdlcRun r = Kdlc({option});
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_TRUE(r.out.startsWith("usage: kdlc ")) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains("program.prg gives program.kdx"));
        EXPECT_TRUE(r.err.isEmpty());
    }
}

TEST(Kdlc, UnusableArgumentsAndFilesExit2)
{
    QTemporaryDir dir;
    const QString prg = kGolden + "/empty.prg";
    // In order: no program, an option without its value, two unknown options, two programs, a
    // missing program, a missing positions file and an output directory that does not exist. Exit
    // code 2 is for these; errors in a program's or position table's content give 1.
    for (const QStringList& args : {QStringList{}, QStringList{prg, "--out"}, QStringList{prg, "--bogus", "x"}, QStringList{prg, "-x"},
                                    QStringList{prg, prg}, QStringList{dir.filePath("none.prg")},
                                    QStringList{prg, "--positions", dir.filePath("none.csv")},
                                    QStringList{prg, "--out", dir.filePath("no/dir/x.kdx")}}) {
        const KdlcRun r = Kdlc(args);
        EXPECT_EQ(r.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.startsWith("kdlc: ")) << args.join(' ').toStdString();
    }
}

TEST(Kdlc, NeverWritesOverTheProgramItself)
{
    QTemporaryDir dir;
    // Without --out the extension is replaced by .kdx, so a program already named that way would
    // be its own output.
    const QString kdxNamed = dir.filePath("program.kdx");
    const QString prg = dir.filePath("program.prg");
    ASSERT_TRUE(QFile::copy(kGolden + "/empty.prg", kdxNamed));
    ASSERT_TRUE(QFile::copy(kGolden + "/empty.prg", prg));
    // Both copies have the same content, so this one reading serves for either program.
    const QByteArray source = ReadAll(prg);
    // "./program.prg" names the same file with different text, so comparing the path strings as
    // given would not catch it. The console file is held to the same rule as the compiled one.
    for (const QStringList& args : {QStringList{kdxNamed}, QStringList{prg, "--out", prg},
                                    QStringList{prg, "--out", dir.filePath("./program.prg")},
                                    QStringList{prg, "--console", prg}}) {
        const KdlcRun r = Kdlc(args);
        EXPECT_EQ(r.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.startsWith("kdlc: ")) << args.join(' ').toStdString();
        // args[0] is the program in each list; reading it after the run shows that the refusal
        // came before anything was written to it.
        EXPECT_EQ(ReadAll(args[0]), source) << args.join(' ').toStdString();
    }
}

} // namespace

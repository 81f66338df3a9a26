// kdlc reads a program as the editor opens it: whatever ends its lines (CR LF, LF or CR
// alone, as older editors saved them), the compiled file and the console are the same.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

TEST(Kdlc, EveryLineEndCompilesTheSame)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray lines[] = {"START:", "SET OUT1 = 1", "DELAY 10", "/* comment */", "END"};
    const struct {
        const char* name;
        const char* eol;
    } ends[] = {{"crlf", "\r\n"}, {"lf", "\n"}, {"cr", "\r"}};
    QByteArray firstKdx, firstConsole;
    for (const auto& e : ends) {
        SCOPED_TRACE(e.name);
        QByteArray text;
        for (const QByteArray& l : lines)
            text += l + e.eol;
        const QString base = QDir(dir.path()).filePath(QLatin1String(e.name));
        QFile prg(base + ".prg");
        ASSERT_TRUE(prg.open(QIODevice::WriteOnly));
        prg.write(text);
        prg.close();
        QProcess p;
        p.start(QStringLiteral(KDLC_PATH), {base + ".prg", "--out", base + ".kdx", "--console", base + ".txt"});
        ASSERT_TRUE(p.waitForFinished(20000));
        EXPECT_EQ(p.exitCode(), 0) << ReadAll(base + ".txt").toStdString();
        const QByteArray kdx = ReadAll(base + ".kdx");
        const QByteArray console = ReadAll(base + ".txt");
        ASSERT_FALSE(kdx.isEmpty());
        if (firstKdx.isEmpty()) {
            firstKdx = kdx;
            firstConsole = console;
        }
        EXPECT_EQ(kdx, firstKdx);
        EXPECT_EQ(console, firstConsole);
    }
}

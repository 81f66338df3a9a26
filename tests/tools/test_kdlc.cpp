// kdlc reads a program as the editor opens it: whatever ends its lines (CR LF, LF or CR
// alone, as older editors saved them), the compiled file and the console are the same.
#include "tests/support/nulldevice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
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

// The console and the compiled file go into whatever their paths name: a regular file (also
// through a link) is replaced, a pipe, a device or the shell's redirection is written into.
TEST(Kdlc, WritesIntoPipesDevicesAndLinks)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString prg = dir.filePath("p.prg");
    {
        QFile f(prg);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("START:\r\nSET OUT1 = 1\r\nEND\r\n");
    }
    const auto run = [&](const QStringList& args, const std::function<void(QProcess&)>& setUp = {}) {
        QProcess p;
        if (setUp)
            setUp(p);
        p.start(QStringLiteral(KDLC_PATH), QStringList{prg} + args);
        EXPECT_TRUE(p.waitForFinished(20000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return p.readAllStandardOutput();
    };
    // What regular files get.
    run({"--out", dir.filePath("ref.kdx"), "--console", dir.filePath("ref.txt")});
    const QByteArray kdx = ReadAll(dir.filePath("ref.kdx"));
    const QByteArray console = ReadAll(dir.filePath("ref.txt"));
    ASSERT_FALSE(kdx.isEmpty());
    ASSERT_FALSE(console.isEmpty());

    // Standard output as a pipe.
    EXPECT_EQ(run({"--out", dir.filePath("a.kdx"), "--console", "/dev/stdout"}), console);
    EXPECT_EQ(run({"--out", "/dev/stdout", "--console", dir.filePath("a.txt")}), kdx);

    // Standard output appended to a log (">> build.log") and written over it ("> build.log").
    const struct {
        const char* name;
        QIODevice::OpenMode mode;
        QByteArray expected;
    } logs[] = {{"append", QIODevice::Append, "earlier build\n" + console}, {"truncate", QIODevice::Truncate, console}};
    for (const auto& l : logs) {
        SCOPED_TRACE(l.name);
        const QString log = dir.filePath(QStringLiteral("build-%1.log").arg(QLatin1String(l.name)));
        {
            QFile f(log);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("earlier build\n");
        }
        run({"--out", dir.filePath("b.kdx"), "--console", "/dev/stdout"},
            [&](QProcess& p) { p.setStandardOutputFile(log, l.mode); });
        EXPECT_EQ(ReadAll(log), l.expected);
    }

    // Links are followed and stay links.
    const QString kdxLink = dir.filePath("link.kdx");
    const QString txtLink = dir.filePath("link.txt");
    ASSERT_TRUE(QFile::link(dir.filePath("target.kdx"), kdxLink));
    ASSERT_TRUE(QFile::link(dir.filePath("target.txt"), txtLink));
    run({"--out", kdxLink, "--console", txtLink});
    EXPECT_TRUE(QFileInfo(kdxLink).isSymLink());
    EXPECT_TRUE(QFileInfo(txtLink).isSymLink());
    EXPECT_EQ(ReadAll(dir.filePath("target.kdx")), kdx);
    EXPECT_EQ(ReadAll(dir.filePath("target.txt")), console);

    // A null device takes both and stays the device.
    const QString null = HarmlessNullDevice(dir.path());
    if (null.isEmpty())
        GTEST_SKIP() << "no null device that a faulty write could not replace";
    ASSERT_FALSE(QFileInfo(null).isFile());
    EXPECT_EQ(run({"--out", null, "--console", null}), QByteArray());
    EXPECT_FALSE(QFileInfo(null).isFile());
    EXPECT_TRUE(QFileInfo(null).exists());
}

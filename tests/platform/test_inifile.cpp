/*
 * Checks that an ini file is read leniently and rewritten with as little change as possible:
 * untouched lines, encoding, line ends and permissions stay. Most cases put exact bytes on disk,
 * edit them through a TIniFile, call UpdateFile and compare the bytes afterwards. Changes stay in
 * memory until UpdateFile, whose result says whether the file is now up to date. One case runs in
 * a child process, because it needs a user who may not write to the folder.
 */
#include "platform/inifile.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
QByteArray ReadAll(const QString& p)
{
    QFile f(p);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
void WriteAll(const QString& p, const QByteArray& b)
{
    // The file is closed when f goes out of scope, so the bytes are on disk before a TIniFile
    // opens the path.
    QFile f(p);
    f.open(QIODevice::WriteOnly);
    f.write(b);
}
} // namespace

TEST(IniFile, ReadsWithDefaultsAndCaseInsensitiveNames)
{
    TIniFile ini("/nonexistent/x.ini");
    // Covers spaces around the equals sign and the value, a value that is no number, and a flag
    // other than 0 or 1. "abc" gives the default, 5 reads as true, and the spaces inside "Rejestr
    // A" survive the trimming.
    ini.LoadFromBytes("[Settings]\r\nDecimalPoint = 3\r\nBad=abc\r\nFlag=5\r\n\r\n[Other]\r\nName=  Rejestr A  \r\n");
    EXPECT_EQ(ini.ReadInteger("settings", "decimalpoint", 2), 3);
    EXPECT_EQ(ini.ReadInteger("Settings", "Bad", 2), 2);
    EXPECT_EQ(ini.ReadInteger("Settings", "Missing", 9), 9);
    EXPECT_TRUE(ini.ReadBool("Settings", "Flag", false));
    EXPECT_FALSE(ini.ReadBool("Settings", "Bad", false));
    EXPECT_EQ(ini.ReadString("OTHER", "name", "x"), "Rejestr A");
    EXPECT_EQ(ini.ReadString("Nope", "name", "x"), "x");
    // Keys come back in file order and in the file's spelling, although lookups ignore case.
    EXPECT_EQ(ini.ReadSection("Settings"), (QStringList{"DecimalPoint", "Bad", "Flag"}));
}

TEST(IniFile, WritesInPlaceAppendsAndKeepsBytes)
{
    QTemporaryDir dir;
    const QString p = dir.filePath("config.ini");
    const QByteArray original = "; kept\r\n[A]\r\nx=1\r\ny=2\r\n\r\n[B]\r\nz=3\r\n";
    WriteAll(p, original);
    {
        TIniFile ini(p);
        // Section and key match without regard to case and the value is equal, so UpdateFile
        // succeeds and the file keeps its lower-case "x".
        ini.WriteString("a", "X", "1"); // same value: nothing changes
        EXPECT_FALSE(ini.Modified());
        EXPECT_TRUE(ini.UpdateFile());
    }
    EXPECT_EQ(ReadAll(p), original);
    {
        TIniFile ini(p);
        ini.WriteInteger("A", "Y", 20);
        ini.WriteBool("A", "New", true);
        ini.WriteString("C", "k", "v w");
        EXPECT_TRUE(ini.UpdateFile());
    }
    // A new key goes after the last key of its section, before the blank line that parts it from
    // [B]. A new section goes to the end after a blank line of its own, and added lines take the
    // file's CRLF.
    EXPECT_EQ(ReadAll(p), QByteArray("; kept\r\n[A]\r\nx=1\r\ny=20\r\nNew=1\r\n\r\n[B]\r\nz=3\r\n\r\n[C]\r\nk=v w\r\n"));
}

TEST(IniFile, NewFileIsUtf8WithLfAndWin1250StaysWin1250)
{
    QTemporaryDir dir;
    const QString p = dir.filePath("n.ini");
    {
        TIniFile ini(p);
        ini.WriteString("S", "name", QString::fromUtf8("Oś"));
        ASSERT_TRUE(ini.UpdateFile());
    }
    EXPECT_EQ(ReadAll(p), QByteArray("[S]\nname=O\xC5\x9B\n"));

    const QString q = dir.filePath("w.ini");
    // The byte 9C is "ś" in Windows-1250 and cannot stand alone in UTF-8, which tells the
    // encoding. The added "ł" must then be written as the single byte B3, not as two UTF-8 bytes.
    WriteAll(q, QByteArray("[S]\r\nname=O\x9C\r\n"));
    {
        TIniFile ini(q);
        EXPECT_EQ(ini.ReadString("S", "name", ""), QString::fromUtf8("Oś"));
        ini.WriteString("S", "other", QString::fromUtf8("ł"));
        ASSERT_TRUE(ini.UpdateFile());
    }
    EXPECT_EQ(ReadAll(q), QByteArray("[S]\r\nname=O\x9C\r\nother=\xB3\r\n"));
}

TEST(IniFile, GarbageGivesDefaultsAndUnwritableIsReported)
{
    TIniFile ini("/nonexistent-dir/config.ini");
    // The length is given because the data starts with a zero byte, where a plain C string would
    // end.
    ini.LoadFromBytes(QByteArray("\x00\xFF[[[\n=\n[S\nkey\n[S]\n=value\nk=\xFF\xFE", 27));
    EXPECT_EQ(ini.ReadInteger("S", "k", 4), 4);
    EXPECT_EQ(ini.ReadInteger("S", "", 4), 4);
    ini.WriteString("S", "k", "1");
    EXPECT_FALSE(ini.UpdateFile());
    EXPECT_FALSE(ini.ErrorString().isEmpty());
}

TEST(TextFile, KeepsEncodingAndLineEnds)
{
    const QByteArray cases[] = {
        QByteArray("a\r\nb\r\n"), QByteArray("a\nb"), QByteArray("\xEF\xBB\xBFz\n"), QByteArray("x\xB3y\r\n"), QByteArray(""),
        QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFz\n"), // a second byte-order mark is text
    };
    for (const QByteArray& bytes : cases) {
        TextFileFormat f;
        // Decoding fills f, and encoding reads it back. Lines and format together must hold all
        // that the bytes held: encoding, byte-order mark, line ends and whether the last line is
        // closed.
        const QStringList lines = DecodeTextLines(bytes, f);
        EXPECT_EQ(EncodeTextLines(lines, f), bytes) << bytes.toHex().toStdString();
    }
}

namespace {
// Runs `work` in a child process that, when the tests run as root, gives up root first:
// root writes into any folder, so a folder it may not write to can only be had that way.
// Returns the child's exit code, 77 when the folder turned out writable after all.
int RunUnprivileged(const QString& folder, const std::function<bool()>& work)
{
    const pid_t pid = fork();
    if (pid == 0) {
        // The group goes first: once the user is no longer root, the process may not change its
        // group. If either step fails the child gives up with 77.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(77);
        QFile probe(QDir(folder).filePath("probe"));
        if (probe.open(QIODevice::WriteOnly))
            _exit(77);
        // _exit skips the exit handlers and buffered output inherited from the parent. The exit
        // code is how the result gets back, since changes to the child's memory never reach the
        // parent.
        _exit(work() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal has no exit code; it is reported as 2, apart from 0 for success, 1
    // for failure and 77.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}
} // namespace

TEST(IniFile, WritableFileInAFolderThatIsNotIsWrittenInPlace)
{
    QTemporaryDir dir;
    const QString p = dir.filePath("config.ini");
    WriteAll(p, "[Options]\nBaudrate=1\n");
    // The child may run as another user, so the file is opened to everyone. The folder below loses
    // its write bits but keeps the execute bits, without which the child could not reach the file.
    QFile::setPermissions(p, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                 | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther);
    const QFileDevice::Permissions before = QFile::permissions(p);
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                          | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
    const int rc = RunUnprivileged(dir.path(), [&] {
        TIniFile ini(p);
        ini.WriteInteger("Options", "Baudrate", 4);
        return ini.UpdateFile();
    });
    // Must come before the skip and the checks: the temporary folder can only be emptied and
    // removed once it is writable again.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (rc == 77)
        GTEST_SKIP() << "no folder that this user may not write to";
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ReadAll(p), "[Options]\nBaudrate=4\n");
    EXPECT_EQ(QFile::permissions(p), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"config.ini"});
}

TEST(IniFile, RewrittenFileKeepsItsPermissions)
{
    QTemporaryDir dir;
    const QString p = dir.filePath("config.ini");
    WriteAll(p, "[Options]\nBaudrate=1\n");
    // Group write is a bit that a umask such as 022 takes from a newly made file, so a rewrite
    // that loses the old permissions shows up here.
    const auto perms = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
        | QFileDevice::WriteGroup | QFileDevice::ReadOther;
    QFile::setPermissions(p, perms);
    TIniFile ini(p);
    ini.WriteInteger("Options", "Baudrate", 2);
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_EQ(ReadAll(p), "[Options]\nBaudrate=2\n");
    // The mask leaves out Qt's User bits, which describe whoever runs the test: permissions() may
    // report 0x6664 where perms is 0x6064.
    EXPECT_EQ(QFile::permissions(p) & 0x7077, perms & 0x7077);
}

// Writing a whole file: a regular file is replaced atomically; whatever else the path names
// (a device, a pipe, a descriptor the shell opened for this process) is written into.
#include "platform/textfile.h"
#include "tests/support/nulldevice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {
QByteArray ReadBytes(const QString& p)
{
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteBytes(const QString& p, const QByteArray& b)
{
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(b), b.size());
}

QString FdPath(const char* dir, int fd) { return QStringLiteral("%1/%2").arg(QLatin1String(dir)).arg(fd); }

// What is left to read from a non-blocking descriptor.
QByteArray Drain(int fd)
{
    QByteArray out;
    char buf[256];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0)
            break;
        out.append(buf, n);
    }
    return out;
}
} // namespace

TEST(WriteFileAtomic, RegularFilesAndLinksToThem)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("out.txt");
    const QString link = dir.filePath("link.txt");
    const QString dangling = dir.filePath("dangling.txt");
    const QString missing = dir.filePath("made-by-link.txt");
    WriteBytes(file, "old contents that are longer\n");
    ASSERT_TRUE(QFile::link(file, link));
    ASSERT_TRUE(QFile::link(missing, dangling));

    const struct {
        const char* name;
        QString path;   // what the caller names
        QString target; // the file that gets the bytes
        bool isLink;
    } cases[] = {
        {"existing file", file, file, false},
        {"new file", dir.filePath("new.txt"), dir.filePath("new.txt"), false},
        {"link to a file", link, file, true},
        {"link to no file yet", dangling, missing, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = QByteArray("written through ") + c.name + "\n";
        QString error;
        ASSERT_TRUE(WriteFileAtomic(c.path, bytes, &error)) << error.toStdString();
        EXPECT_EQ(ReadBytes(c.target), bytes);
        EXPECT_EQ(QFileInfo(c.path).isSymLink(), c.isLink);
        EXPECT_TRUE(QFileInfo(c.target).isFile());
        EXPECT_FALSE(QFileInfo(c.target).isSymLink());
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden).size(), 5)
        << "no temporary file stays behind";
}

TEST(WriteFileAtomic, DescriptorsOfTheProcessAreWrittenAtTheirPosition)
{
    // As `tool --console /dev/stdout >> log` and `> log`: the shell's file is neither replaced
    // nor cut, the bytes go where the descriptor stands (at the end when it appends).
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        const char* name;
        const char* fdDir;
        int flags;
        QByteArray before;   // the file before the descriptor is opened
        QByteArray written;  // written through the descriptor before the call
        QByteArray expected; // the file afterwards
    } cases[] = {
        {"append, /dev/fd", "/dev/fd", O_WRONLY | O_APPEND, "earlier log\n", "", "earlier log\nnew\n"},
        {"append, /proc/self/fd", "/proc/self/fd", O_WRONLY | O_APPEND, "earlier log\n", "more\n",
         "earlier log\nmore\nnew\n"},
        {"truncate after output", "/dev/fd", O_WRONLY | O_TRUNC, "old", "first\n", "first\nnew\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("log-%1.txt").arg(c.flags));
        WriteBytes(path, c.before);
        const int fd = ::open(QFile::encodeName(path).constData(), c.flags | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, c.written.constData(), size_t(c.written.size())), c.written.size());
        QString error;
        EXPECT_TRUE(WriteFileAtomic(FdPath(c.fdDir, fd), "new\n", &error)) << error.toStdString();
        ::close(fd);
        EXPECT_EQ(ReadBytes(path), c.expected);
    }
}

TEST(WriteFileAtomic, PipesAndDevicesAreWrittenIntoNotReplaced)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    // A pipe this process holds (as `tool --console /dev/stdout | cat`).
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC | O_NONBLOCK), 0);
    QString error;
    EXPECT_TRUE(WriteFileAtomic(FdPath("/dev/fd", fds[1]), "through the pipe\n", &error)) << error.toStdString();
    EXPECT_EQ(Drain(fds[0]), QByteArray("through the pipe\n"));
    ::close(fds[0]);
    ::close(fds[1]);

    // A non-blocking pipe takes more than it holds at once while its reader drains it.
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC | O_NONBLOCK), 0);
    ASSERT_EQ(::fcntl(fds[0], F_SETFL, 0), 0);
    QByteArray big(1 << 20, 'k');
    QByteArray drained;
    std::thread reader([&] {
        char buf[4096];
        while (drained.size() < big.size()) {
            const ssize_t n = ::read(fds[0], buf, sizeof buf);
            if (n <= 0)
                break;
            drained.append(buf, n);
        }
    });
    EXPECT_TRUE(WriteFileAtomic(FdPath("/dev/fd", fds[1]), big, &error)) << error.toStdString();
    ::close(fds[1]); // ends the reader's wait should the write have stopped short
    reader.join();
    EXPECT_EQ(drained.size(), big.size());
    ::close(fds[0]);

    // A named pipe with a reader, named directly and through a link.
    const QString fifo = dir.filePath("fifo");
    const QString fifoLink = dir.filePath("fifo-link");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(fifo, fifoLink));
    for (const QString& path : {fifo, fifoLink}) {
        SCOPED_TRACE(path.toStdString());
        const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        EXPECT_TRUE(WriteFileAtomic(path, "into the fifo\n", &error)) << error.toStdString();
        EXPECT_EQ(Drain(reader), QByteArray("into the fifo\n"));
        ::close(reader);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
    }

    // A null device takes the bytes and stays the device.
    const QString null = HarmlessNullDevice(dir.path());
    if (null.isEmpty())
        GTEST_SKIP() << "no null device that a faulty write could not replace";
    const QByteArray nullPath = QFile::encodeName(null);
    struct stat before {};
    ASSERT_EQ(::stat(nullPath.constData(), &before), 0);
    ASSERT_TRUE(S_ISCHR(before.st_mode));
    EXPECT_TRUE(WriteFileAtomic(null, "discarded\n", &error)) << error.toStdString();
    struct stat after {};
    ASSERT_EQ(::stat(nullPath.constData(), &after), 0);
    EXPECT_TRUE(S_ISCHR(after.st_mode));
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_rdev, before.st_rdev);
}

TEST(WriteFileAtomic, FailuresSayWhy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    const QString closedFd = FdPath("/dev/fd", fds[1]);
    ::close(fds[0]);
    ::close(fds[1]);
    for (const QString& path : {dir.path(), dir.filePath("no/such/dir/file"), closedFd}) {
        SCOPED_TRACE(path.toStdString());
        QString error;
        EXPECT_FALSE(WriteFileAtomic(path, "x", &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

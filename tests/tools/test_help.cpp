// Every tool answers --help with its usage and refuses an option it does not know, before
// it starts anything (a simulator, a window, a folder named after the option).
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
struct ToolRun {
    // Stays -1 when the tool does not start, runs past the time limit or crashes, so it matches
    // neither the 0 nor the 2 the test expects.
    int exitCode = -1;
    QByteArray out, err;
};

ToolRun Start(const QString& tool, const QStringList& args, const QString& folder)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(tool, args);
    ToolRun r;
    // False after 20 seconds or when the tool could not be started; the second wait lets the
    // killed process end before p is destroyed.
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

class Tool : public ::testing::TestWithParam<QString> {};

TEST_P(Tool, HelpPrintsUsageAndUnknownOptionsAreRefused)
{
    const QString tool = GetParam();
    const QString name = QFileInfo(tool).fileName();
    // Working folder of both runs, empty at first, so anything a tool creates under a relative
    // name shows up in the last check.
    QTemporaryDir dir;
    const ToolRun help = Start(tool, {"--help"}, dir.path());
    EXPECT_EQ(help.exitCode, 0) << name.toStdString();
    EXPECT_TRUE(help.out.contains("usage: ")) << name.toStdString() << ": " << help.out.toStdString();

    const ToolRun bad = Start(tool, {"--no-such-option"}, dir.path());
    EXPECT_EQ(bad.exitCode, 2) << name.toStdString();
    EXPECT_TRUE(bad.err.contains("usage: ")) << name.toStdString() << ": " << bad.err.toStdString();
    EXPECT_TRUE(QDir(dir.path()).isEmpty()) << name.toStdString() << " left files behind";
}

// TOOL_PATHS is one string with | between paths: "/b/one|/b/two" gives two test cases.
QStringList Tools() { return QString::fromUtf8(TOOL_PATHS).split(QLatin1Char('|')); }

INSTANTIATE_TEST_SUITE_P(All, Tool, ::testing::ValuesIn(Tools()),
                         [](const ::testing::TestParamInfo<QString>& i) {
                             // Becomes the test's name suffix, which gtest requires to be unique,
                             // so two tools cannot share a file name.
                             return QFileInfo(i.param).fileName().toStdString();
                         });
} // namespace

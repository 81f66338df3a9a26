/*
 * Checks that the editor settings and the upload settings survive a trip through an INI file, and
 * that defaults stand in when the file or a value is of no use. Both records share the section
 * Options, so they are written through one TIniFile and saved by one UpdateFile. The tests look at
 * the saved text as well as the values read back, which pins the key names.
 */
#include "editor/core/kdxconfig.h"
#include "platform/inifile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(KdxConfig, DefaultsWithoutFileAndForBadValues)
{
    QTemporaryDir dir;
    TIniFile missing(dir.filePath(QStringLiteral("kdx_config.ini")));
    const KdxEditorConfig c = ReadKdxEditorConfig(missing);
    EXPECT_EQ(c.WindowWidth, 1024);
    EXPECT_EQ(c.WindowHeight, 787);
    EXPECT_EQ(c.WindowMaximize, 0);
    EXPECT_EQ(c.ConsoleHeight, 150);
    const KdxUploadConfig u = ReadKdxUploadConfig(missing);
    EXPECT_FALSE(u.CloseAfterProg);
    EXPECT_TRUE(u.SendProg);
    EXPECT_TRUE(u.SendPos);

    // This file is not on disk; its content comes from the bytes below. A word and an empty value
    // both give the default number, and 7 counts as true.
    TIniFile bad(dir.filePath(QStringLiteral("bad.ini")));
    bad.LoadFromBytes("[Options]\nWindowWidth=wide\nConsoleHeight=\nSendPos=0\nCloseAfterProg=7\n");
    EXPECT_EQ(ReadKdxEditorConfig(bad).WindowWidth, 1024);
    EXPECT_EQ(ReadKdxEditorConfig(bad).ConsoleHeight, 150);
    EXPECT_FALSE(ReadKdxUploadConfig(bad).SendPos);
    EXPECT_TRUE(ReadKdxUploadConfig(bad).CloseAfterProg);
}

TEST(KdxConfig, WritesEveryKeyOfSectionOptions)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kdx_config.ini"));
    {
        // The block ends this TIniFile before the file is opened again, so the checks below see
        // what UpdateFile saved.
        TIniFile ini(path);
        KdxEditorConfig c;
        c.WindowWidth = 900;
        c.WindowHeight = 700;
        c.WindowMaximize = 2;
        c.ConsoleHeight = 200;
        c.LastProgramPath = QStringLiteral("/work/robot.prg");
        WriteKdxEditorConfig(ini, c);
        // The values stand for CloseAfterProg, SendProg and SendPos, in this order.
        WriteKdxUploadConfig(ini, KdxUploadConfig{true, false, true});
        ASSERT_TRUE(ini.UpdateFile());
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    for (const char* line :
         {"[Options]", "WindowWidth=900", "WindowHeight=700", "WindowMaximize=2", "ConsoleHeight=200",
          "LastProgramPath=/work/robot.prg", "CloseAfterProg=1", "SendProg=0", "SendPos=1"})
        EXPECT_TRUE(text.contains(line)) << line;
    TIniFile back(path);
    EXPECT_EQ(ReadKdxEditorConfig(back).LastProgramPath, QStringLiteral("/work/robot.prg"));
    EXPECT_EQ(ReadKdxEditorConfig(back).WindowMaximize, 2);
}

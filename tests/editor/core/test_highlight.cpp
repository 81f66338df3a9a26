#include "editor/core/kdxhighlight.h"

#include <gtest/gtest.h>

namespace {
// The style of each character of the line, as a string of style letters for readable tables.
std::string Styles(const QString& line, bool* inBlock = nullptr)
{
    bool dummy = false;
    const QVector<KdxRun> runs = HighlightKdxLine(line, inBlock ? inBlock : &dummy);
    std::string out(size_t(line.size()), '?');
    int next = 0;
    for (const KdxRun& r : runs) {
        EXPECT_EQ(r.start, next);
        next = r.start + r.length;
        for (int i = r.start; i < next; ++i)
            out[size_t(i)] = "dksncmfpoxhrtl"[r.style];
    }
    EXPECT_EQ(next, line.size());
    return out;
}
} // namespace

TEST(Highlight, TokenClasses)
{
    struct Case {
        const char* line;
        const char* styles;
    };
    // d default, k keyword, s symbol, n number, c comment, m motion command, f function,
    // p constchar, o constchar_on, x constchar_off, h preprocessor, r modbusreg,
    // t position, l label
    const Case cases[] = {
        {"SET X = 5", "kkkdddsdn"},
        {"set x", "ddddd"},           // case-sensitive
        {"SETX ENDIF", "dddddkkkkk"}, // whole words only
        {"IF IN12 = ON", "kkdppppdsdoo"},
        {"SET OUT3 = OFF", "kkkdppppdsdxxx"},
        {"SET M1 = AccM2", "kkkdppdsdppppp"},
        {"SET IN123 = 1", "kkkdddddddsdn"}, // IN takes one or two digits
        {"MOVEPTP @P1", "mmmmmmmdttt"},
        {"SET $R12 = sqrt(4)", "kkkdrrrrdsdffffsns"},
        {"SET X=$R1", "kkkddsddd"}, // a register needs white space before it
        {"DELAY 1.5e3 // wait", "kkkkkdnnnnndccccccc"},
        {"SET X = 0x12", "kkkdddsdnnnn"},
        {"SET X = 0x1F", "kkkdddsddddd"}, // digits only after 0x
        {"  #SPEED 100", "hhhhhhhhhhhh"},
        {"LOOP:", "lllll"},
        {"JUMP LOOP", "kkkkddddd"},
        {"SET CircX = LinVel", "kkkdpppppdsdpppppp"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Styles(QString::fromLatin1(c.line)), c.styles) << c.line;
}

TEST(Highlight, BlockCommentSpansLines)
{
    bool inBlock = false;
    EXPECT_EQ(Styles(QStringLiteral("SET /* a"), &inBlock), "kkkdcccc");
    EXPECT_TRUE(inBlock);
    EXPECT_EQ(Styles(QStringLiteral("END: x"), &inBlock), "cccccc");
    EXPECT_TRUE(inBlock);
    EXPECT_EQ(Styles(QStringLiteral("b */ END"), &inBlock), "ccccdkkk");
    EXPECT_FALSE(inBlock);
}

// A line that opens and closes a comment is a comment as a whole, as the compiler reads it.
TEST(Highlight, OneLineCommentsAsTheCompilerReadsThem)
{
    struct Step {
        const char* line;
        const char* styles;
        bool inBlockAfter;
    };
    const Step steps[] = {
        {"/*/ SET X /* y", "cccccccccccccc", false},
        {"END", "kkk", false},
        {"/* a */ SET", "ccccccccccc", false},
        {"/*/", "ccc", false},
        {"END", "kkk", false},
        {"  /* open", "ddccccccc", true},
        {"/*/ END /*", "cccccccccc", false},
        {"END", "kkk", false},
    };
    bool inBlock = false;
    for (const Step& s : steps) {
        EXPECT_EQ(Styles(QString::fromLatin1(s.line), &inBlock), s.styles) << s.line;
        EXPECT_EQ(inBlock, s.inBlockAfter) << s.line;
    }
}

TEST(Highlight, LongLinesAreNotHighlightedButCarryTheCommentState)
{
    const QString longLine = QStringLiteral("SET X = 1 /*") + QString(400, QLatin1Char(' '));
    bool inBlock = false;
    const QVector<KdxRun> runs = HighlightKdxLine(longLine, &inBlock);
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0].style, KdxDefault);
    EXPECT_TRUE(inBlock);
    const QString limit = QStringLiteral("END") + QString(kKdxMaxHighlightedLine - 3, QLatin1Char(' '));
    EXPECT_EQ(HighlightKdxLine(limit, &inBlock).first().style, KdxComment);
}

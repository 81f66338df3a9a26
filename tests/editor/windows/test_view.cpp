/*
 * Tests the program text view without showing a window: the styles its lexer gives, line access
 * through CEditDocument, and the break and execution marks. A CEditDocument is built on the
 * address of a view, so an edit made through one is read back through the other. Each test builds
 * its own view and shares no state with the rest.
 */
#include "editor/core/kdxhighlight.h"
#include "editor/windows/kdxlexer.h"
#include "editor/windows/kdxview.h"

#include <gtest/gtest.h>

namespace {
// The index counts bytes from the start of the line, as Scintilla positions do, so it equals the
// column only while the letters before it take one byte each.
int StyleAt(TKdxEditView& v, int line, int index)
{
    const long pos = v.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, long(line)) + index;
    return int(v.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(pos)));
}
// Styles the whole text at once, -1 standing for its end; without this SCI_GETSTYLEAT could read
// bytes that have not been styled yet.
void Colourise(TKdxEditView& v) { v.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0L, -1L); }
} // namespace

TEST(TextView, HighlightingFollowsACommentOpenedAndClosedByAnEdit)
{
    TKdxEditView v;
    v.SetLines({QStringLiteral("SET X = 1 /* a"), QStringLiteral("END"), QStringLiteral("*/ END"),
                QString::fromUtf8("// żółw"), QStringLiteral("END")});
    Colourise(v);
    EXPECT_EQ(StyleAt(v, 0, 0), KdxKeyword);
    EXPECT_EQ(StyleAt(v, 1, 0), KdxComment);
    EXPECT_EQ(StyleAt(v, 2, 0), KdxComment);
    EXPECT_EQ(StyleAt(v, 2, 3), KdxKeyword);
    EXPECT_EQ(StyleAt(v, 4, 0), KdxKeyword); // after a line of multi-byte letters

    CEditDocument doc(&v);
    doc.SetLineText(0, QStringLiteral("SET X = 1"));
    Colourise(v);
    EXPECT_EQ(StyleAt(v, 1, 0), KdxKeyword);
    EXPECT_EQ(StyleAt(v, 2, 0), KdxDefault);
    EXPECT_EQ(StyleAt(v, 2, 3), KdxKeyword);
}

TEST(TextView, DocumentLinesInsertAndDelete)
{
    TKdxEditView v;
    CEditDocument doc(&v);
    EXPECT_EQ(doc.LineCount(), 0);
    doc.InsertLine(0, QStringLiteral("END"));
    EXPECT_EQ(v.Lines(), QStringList{QStringLiteral("END")});
    doc.InsertLine(0, QStringLiteral("SET X = 1"));
    doc.InsertLine(2, QStringLiteral("PROGEND"));
    // An insert at the line count appends, as 2 did with two lines; 7 is past the end of three and
    // is dropped.
    doc.InsertLine(7, QStringLiteral("ignored"));
    EXPECT_EQ(v.Lines(), (QStringList{"SET X = 1", "END", "PROGEND"}));
    EXPECT_EQ(doc.LineCount(), 3);
    doc.DeleteLine(2);
    EXPECT_EQ(v.Lines(), (QStringList{"SET X = 1", "END"}));
    doc.DeleteLine(0);
    EXPECT_EQ(v.Lines(), QStringList{QStringLiteral("END")});

    // The compiler reads Windows-1250 bytes.
    v.SetLines({QString::fromUtf8("// ą")});
    EXPECT_EQ(doc.Line(0), std::string("// \xB9"));
}

TEST(TextView, MarksStayInsideTheTextAndSwitchTheirLook)
{
    TKdxEditView v;
    v.SetLines({QStringLiteral("A"), QStringLiteral("B")});
    v.AddBreakMark(1);
    // Two lines are numbered 0 and 1, so 2 is refused.
    v.AddBreakMark(2);
    v.AddBreakMark(-1);
    EXPECT_EQ(v.BreakMarkLines(), QList<int>{1});
    EXPECT_EQ(v.BreakMarkBackground(), QColor(255, 111, 111));
    v.SetBreakMarkStyle(ICompileConsole::MarkPause);
    EXPECT_EQ(v.BreakMarkBackground(), QColor(166, 202, 240));
    v.AddExecMark(0);
    v.AddExecMark(9);
    EXPECT_EQ(v.ExecMarkLines(), QList<int>{0});
    v.ClearBreakMarksOnLine(1);
    EXPECT_TRUE(v.BreakMarkLines().isEmpty());
    v.ClearExecMarks();
    EXPECT_TRUE(v.ExecMarkLines().isEmpty());
    v.SetTextReadOnly(true);
    EXPECT_TRUE(v.isReadOnly());
    EXPECT_EQ(v.Lexer()->paper(KdxKeyword), QColor(240, 240, 240));
    v.SetTextReadOnly(false);
    EXPECT_EQ(v.Lexer()->paper(KdxKeyword), QColor(Qt::white));
}

/*
 * Shows the program text with its margins and marks, and gives the compiler and the writing aids
 * line-wise access to it. A mark is two Scintilla markers on one line, a glyph in the margin and a
 * background colour; the glyph is the one looked up when marks are listed. CEditDocument holds no
 * text: it turns line numbers into byte positions and changes the view directly. Scintilla counts
 * one line in an empty text, LineCount counts none, and the methods that edit lines depend on that
 * difference.
 */
#include "editor/windows/kdxview.h"

#include "common/win1250.h"
#include "editor/windows/kdxlexer.h"
#include "platform/colors.h"
#include "platform/textfile.h"

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
// These numbers are also bit positions in the marker masks: kExecGlyph, 2, is the bit with value
// 4.
enum Markers {
    kBreakGlyph = 0,
    kBreakLine = 1,
    kExecGlyph = 2,
    kExecLine = 3,
};
constexpr int kMarginNumbers = 0;
constexpr int kMarginMarks = 1;
constexpr int kMarginFold = 2;

// Drawn at 12 by 12 to fit the mark margin. The image starts with undefined pixels, hence the
// transparent fill; the disc runs from 0.5 to 11.5, so its smoothed edge is not cut off.
QImage Glyph(ICompileConsole::MarkStyle style)
{
    QImage img(12, 12, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    if (style == ICompileConsole::MarkError) {
        p.setBrush(QColor(220, 30, 30));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(0.5, 0.5, 11, 11));
        p.setPen(QPen(Qt::white, 1.6));
        p.drawLine(QPointF(3.5, 3.5), QPointF(8.5, 8.5));
        p.drawLine(QPointF(8.5, 3.5), QPointF(3.5, 8.5));
    } else {
        p.setBrush(QColor(40, 90, 200));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(0.5, 0.5, 11, 11));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3.5, 3, 1.8, 6));
        p.drawRect(QRectF(6.8, 3, 1.8, 6));
    }
    return img;
}

QImage ExecGlyph()
{
    QImage img(12, 12, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(30, 150, 60));
    p.setPen(Qt::NoPen);
    // An arrow to the right: the shaft from x 1 to 6, then the head with its tip at 11.5, 6.
    const QPointF arrow[] = {QPointF(1, 3.5),  QPointF(6, 3.5), QPointF(6, 0.5), QPointF(11.5, 6),
                             QPointF(6, 11.5), QPointF(6, 8.5), QPointF(1, 8.5)};
    p.drawPolygon(arrow, 7);
    return img;
}
} // namespace

TKdxEditView::TKdxEditView(QWidget* parent)
    : QsciScintilla(parent)
    , lexer_(new CKdxLexer(this))
{
    setUtf8(true);
    setEolMode(EolUnix);
    setLexer(lexer_);
    setTabWidth(4);
    setIndentationWidth(3);
    // An indent step is narrower than a tab, so indents mix both: two steps, 6 columns, become one
    // tab and two blanks.
    setIndentationsUseTabs(true);
    SendScintilla(SCI_SETPASTECONVERTENDINGS, 1L);
    // The horizontal scroll bar follows the longest line shown.
    SendScintilla(SCI_SETSCROLLWIDTH, 1L);
    SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1L);

    setMarginType(kMarginNumbers, NumberMargin);
    setMarginsFont(lexer_->defaultFont(0));
    setMarginWidth(kMarginNumbers, QStringLiteral("00000"));
    setMarginMarkerMask(kMarginNumbers, 0);
    setMarginType(kMarginMarks, SymbolMargin);
    setMarginWidth(kMarginMarks, 12);
    // The mask is 1 + 4 = 5. The two line markers are in no margin's mask, and Scintilla shows
    // such markers as the background of the whole line.
    setMarginMarkerMask(kMarginMarks, (1 << kBreakGlyph) | (1 << kExecGlyph));
    setMarginSensitivity(kMarginMarks, false);
    // The fold bar is drawn but folds nothing: the language has no folding.
    setMarginType(kMarginFold, SymbolMargin);
    setMarginWidth(kMarginFold, 10);
    setMarginMarkerMask(kMarginFold, 0);
    setFolding(NoFoldStyle, kMarginFold);
    // setFolding with NoFoldStyle sets the margin's width to 0, so the width is given again.
    setMarginWidth(kMarginFold, 10);

    markerDefine(Background, kBreakLine);
    markerDefine(ExecGlyph(), kExecGlyph);
    markerDefine(Background, kExecLine);
    setMarkerBackgroundColor(ColorFromBGR(kDebugFrameLineBg), kExecLine);
    SetBreakMarkStyle(ICompileConsole::MarkError);
}

void TKdxEditView::SetBreakMarkStyle(ICompileConsole::MarkStyle style)
{
    // Stored first, since BreakMarkBackground reads it below. The marker numbers stay the same, so
    // marks already in the text change their look too.
    breakStyle_ = style;
    markerDefine(Glyph(style), kBreakGlyph);
    setMarkerBackgroundColor(BreakMarkBackground(), kBreakLine);
}

QColor TKdxEditView::BreakMarkBackground() const
{
    return ColorFromBGR(breakStyle_ == ICompileConsole::MarkError ? ICompileConsole::kMarkErrorBg
                                                                  : ICompileConsole::kMarkPauseBg);
}

void TKdxEditView::AddBreakMark(int line)
{
    if (line < 0 || line >= lines())
        return;
    markerAdd(line, kBreakGlyph);
    markerAdd(line, kBreakLine);
}

void TKdxEditView::ClearBreakMarks()
{
    markerDeleteAll(kBreakGlyph);
    markerDeleteAll(kBreakLine);
}

void TKdxEditView::ClearBreakMarksOnLine(int line)
{
    if (line < 0 || line >= lines())
        return;
    markerDelete(line, kBreakGlyph);
    markerDelete(line, kBreakLine);
}

void TKdxEditView::AddExecMark(int line)
{
    if (line < 0 || line >= lines())
        return;
    markerAdd(line, kExecGlyph);
    markerAdd(line, kExecLine);
}

void TKdxEditView::ClearExecMarks()
{
    markerDeleteAll(kExecGlyph);
    markerDeleteAll(kExecLine);
}

QList<int> TKdxEditView::MarkLines(int marker) const
{
    QList<int> out;
    // markerFindNext wants a mask, not a marker number, and includes the line it starts from,
    // hence the + 1 below. Markers move with their lines, so the result tells where the marks
    // stand now, in ascending order.
    int line = markerFindNext(0, 1u << marker);
    while (line >= 0) {
        out << line;
        line = markerFindNext(line + 1, 1u << marker);
    }
    return out;
}

QList<int> TKdxEditView::BreakMarkLines() const { return MarkLines(kBreakGlyph); }
QList<int> TKdxEditView::ExecMarkLines() const { return MarkLines(kExecGlyph); }

void TKdxEditView::SetTextReadOnly(bool readOnly)
{
    // Scintilla's read-only state also stops changes sent as messages, so the edits of
    // CEditDocument have no effect while it is set; SetLines lifts it for its own work.
    setReadOnly(readOnly);
    const QColor bg = readOnly ? ColorFromBGR(kReadOnlyBgColor) : QColor(Qt::white);
    lexer_->SetBackground(bg);
    setPaper(bg);
}

void TKdxEditView::keyPressEvent(QKeyEvent* e)
{
    // The base class gets the event whatever a receiver did with it: accepting it there does not
    // hold the key back.
    emit KeyDown(e);
    QsciScintilla::keyPressEvent(e);
}

void TKdxEditView::mousePressEvent(QMouseEvent* e)
{
    // A right click puts the caret where it was clicked first, as editors do, so that the popup
    // it opens acts on the line clicked; a click inside the selection keeps the selection.
    if (e->button() == Qt::RightButton) {
        const QPoint at = e->position().toPoint();
        const long pos = SendScintilla(SCI_POSITIONFROMPOINT, static_cast<unsigned long>(at.x()), long(at.y()));
        const long from = SendScintilla(SCI_GETSELECTIONSTART);
        const long to = SendScintilla(SCI_GETSELECTIONEND);
        // The selection's end is exclusive: with 10 to 14 selected, a click at 13 keeps the
        // selection and one at 14 moves the caret. Equal ends mean that nothing is selected.
        if (from == to || pos < from || pos >= to) {
            int line = 0, index = 0;
            lineIndexFromPosition(int(pos), &line, &index);
            setCursorPosition(line, index);
        }
    }
    QsciScintilla::mousePressEvent(e);
}

void TKdxEditView::mouseReleaseEvent(QMouseEvent* e)
{
    // The base class goes first so that caret and selection are final when Clicked is emitted. The
    // signal also comes at the end of a drag that selected text.
    QsciScintilla::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton)
        emit Clicked();
}

QString TKdxEditView::WholeText() const
{
    // By length: a NUL byte of a file is text like any other and must not end it.
    const long length = SendScintilla(SCI_GETLENGTH);
    // One byte more than the text, for the closing NUL that SCI_GETTEXT writes and counts in its
    // size; truncate drops it again.
    QByteArray utf8(qsizetype(length) + 1, '\0');
    SendScintilla(SCI_GETTEXT, static_cast<unsigned long>(length + 1), utf8.data());
    utf8.truncate(qsizetype(length));
    return QString::fromUtf8(utf8);
}

QStringList TKdxEditView::Lines() const { return SplitTextLines(WholeText()); }

// The lines are joined, not ended: "a" and "b" go in as "a\nb". An empty list and a single empty
// line both give an empty text.
void TKdxEditView::SetLines(const QStringList& lines)
{
    // Set by length, as WholeText reads: the view shows a NUL byte as a mark and keeps it.
    const QByteArray utf8 = lines.join(QLatin1Char('\n')).toUtf8();
    // Scintilla refuses changes to a read-only text, so the state is lifted here and put back
    // after loading.
    const long readOnly = SendScintilla(SCI_GETREADONLY);
    SendScintilla(SCI_SETREADONLY, 0L);
    SendScintilla(SCI_CLEARALL);
    SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(utf8.size()), utf8.constData());
    SendScintilla(SCI_SETREADONLY, readOnly);
    // Without this an undo would bring back the previous text.
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    // A new text starts at its top left, whatever the previous one was scrolled to.
    setCursorPosition(0, 0);
    SendScintilla(SCI_SETXOFFSET, 0L);
    setFirstVisibleLine(0);
}

QString TKdxEditView::LineText(int line) const
{
    const long length = SendScintilla(SCI_LINELENGTH, static_cast<unsigned long>(line));
    if (line < 0 || length <= 0)
        return QString();
    // The length includes the line end, which SCI_GETLINE copies too; the loop below cuts it off.
    // The last line has none.
    QByteArray utf8(qsizetype(length) + 1, '\0');
    SendScintilla(SCI_GETLINE, static_cast<unsigned long>(line), utf8.data());
    utf8.truncate(qsizetype(length));
    while (utf8.endsWith('\n') || utf8.endsWith('\r'))
        utf8.chop(1);
    return QString::fromUtf8(utf8);
}

// ---------------------------------------------------------------- document

int CEditDocument::LineCount() const { return view_->length() == 0 ? 0 : view_->lines(); }

QString CEditDocument::LineText(int index) const
{
    // A line outside the text and an empty line both read as empty; only LineCount tells them
    // apart.
    if (index < 0 || index >= LineCount())
        return QString();
    return view_->LineText(index);
}

std::string CEditDocument::Line(int i) const { return QStringToWin1250(LineText(i)); }

void CEditDocument::InsertLine(int index, const QString& text)
{
    const int count = LineCount();
    if (index < 0 || index > count)
        return;
    // The last line has no line end, so an appended line brings one in front. In "a\nb", "x" at
    // index 2 adds "\nx" and gives "a\nb\nx"; at index 1 "x\n" goes before "b" and gives
    // "a\nx\nb". An empty text takes "x" alone.
    const QByteArray utf8 = (count == 0       ? text
                             : index == count ? QStringLiteral("\n") + text
                                              : text + QStringLiteral("\n"))
                                .toUtf8();
    const long pos =
        index == count ? view_->length() : view_->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, long(index));
    view_->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, static_cast<unsigned long>(pos), utf8.constData());
}

int CEditDocument::CaretLine() const
{
    int line = 0, index = 0;
    view_->getCursorPosition(&line, &index);
    return line;
}

void CEditDocument::SetLineText(int index, const QString& text)
{
    if (index < 0 || index >= view_->lines())
        return;
    const long from = view_->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, long(index));
    // This position lies before the line end, which is why the replacement leaves it in place.
    const long to = view_->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, long(index));
    const QByteArray utf8 = text.toUtf8();
    view_->SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, static_cast<unsigned long>(from), to);
    view_->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, static_cast<unsigned long>(utf8.size()),
                         utf8.constData());
}

void CEditDocument::DeleteLine(int index)
{
    const int count = view_->lines();
    // An empty text still has one line for the view, but nothing to delete.
    if (index < 0 || index >= count || view_->length() == 0)
        return;
    // A line goes together with its line end. In "a\nb\nc", index 1 deletes bytes 2 to 4, "b\n",
    // and leaves "a\nc". Index 2 has no line end of its own, so from moves back to 3 and "\nc"
    // goes, leaving "a\nb".
    long from = view_->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, long(index));
    long to = index + 1 < count ? view_->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, long(index + 1))
                                : long(view_->length());
    if (index + 1 >= count && index > 0) // the last line takes the line end before it along
        from = view_->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, long(index - 1));
    // The second argument is a length, not an end position.
    view_->SendScintilla(QsciScintillaBase::SCI_DELETERANGE, static_cast<unsigned long>(from), to - from);
}

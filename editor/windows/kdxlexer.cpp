/*
 * Colours program text in the editor's Scintilla view. The constructor gives every style its
 * colour, font and paper; after that Scintilla calls styleText with a range of bytes to paint.
 * styleText widens the range to whole lines, has HighlightKdxLine cut each line into runs and
 * paints the runs in order. Whether a block comment is open passes from line to line through
 * Scintilla's line state, so painting can start in the middle of a text.
 */
#include "editor/windows/kdxlexer.h"

#include "editor/core/kdxhighlight.h"

#include <Qsci/qsciscintilla.h>

CKdxLexer::CKdxLexer(QObject* parent)
    : QsciLexerCustom(parent)
    , paper_(Qt::white)
{
    // Has to be complete before the loop below, because defaultFont starts from a copy of it.
    base_ = QFont(QStringLiteral("Courier New"));
    base_.setStyleHint(QFont::Monospace);
    // 13 pixels at 96 dpi; the text view sizes its fonts in points.
    base_.setPointSizeF(9.75);
    for (int s = 0; s < KdxStyleCount; ++s) {
        setColor(defaultColor(s), s);
        setFont(defaultFont(s), s);
        setPaper(paper_, s);
    }
}

QString CKdxLexer::description(int style) const
{
    static const char* const names[KdxStyleCount] = {
        "default",   "keyword",      "symbol",        "number",       "comment",   "motion_cmd", "function",
        "constchar", "constchar_on", "constchar_off", "preprocessor", "modbusreg", "position",   "label"};
    // An empty description tells QScintilla that the style number is not in use.
    if (style < 0 || style >= KdxStyleCount)
        return QString();
    return QString::fromLatin1(names[style]);
}

QColor CKdxLexer::defaultColor(int style) const
{
    switch (style) {
    case KdxNumber: return QColor(0, 0, 255);
    case KdxComment: return QColor(128, 128, 128);
    case KdxMotionCmd: return QColor(0, 128, 128);
    case KdxFunction: return QColor(0, 0, 128);
    case KdxConstChar: return QColor(128, 0, 128);
    case KdxConstCharOn: return QColor(0, 128, 0);
    case KdxConstCharOff: return QColor(255, 0, 0);
    case KdxPreprocessor: return QColor(0, 128, 0);
    case KdxModbusReg: return QColor(0, 128, 128);
    case KdxPosition: return QColor(0, 0, 255);
    case KdxLabel: return QColor(255, 0, 255);
    default: return QColor(0, 0, 0);
    }
}

QFont CKdxLexer::defaultFont(int style) const
{
    QFont f = base_;
    switch (style) {
    case KdxKeyword:
    case KdxMotionCmd:
    case KdxFunction:
    case KdxConstChar:
    case KdxConstCharOn:
    case KdxConstCharOff:
    case KdxModbusReg:
    case KdxPosition:
    case KdxLabel: f.setBold(true); break;
    default: break;
    }
    return f;
}

QColor CKdxLexer::defaultPaper(int) const { return paper_; }

void CKdxLexer::SetBackground(const QColor& paper)
{
    paper_ = paper;
    // Style -1 stands for all styles; paper_ is kept so that defaultPaper gives the same colour.
    setPaper(paper, -1);
}

void CKdxLexer::styleText(int start, int end)
{
    QsciScintilla* ed = editor();
    if (!ed || end <= start)
        return;
    const long length = ed->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    const int firstLine = int(ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, long(start)));
    // The line holding end is painted too, even when end is its first byte.
    const int lastLine = int(ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, long(end)));
    bool inBlock = firstLine > 0 && ed->SendScintilla(QsciScintillaBase::SCI_GETLINESTATE, long(firstLine - 1)) != 0;
    const char* text = reinterpret_cast<const char*>(ed->SendScintilla(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    const long firstPos = ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, long(firstLine));
    startStyling(int(firstPos));
    for (int line = firstLine; line <= lastLine; ++line) {
        const long ls = ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, long(line));
        const long le = ed->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, long(line));
        long next = ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, long(line + 1));
        // Scintilla answers -1 for the start of a line that does not exist; the text's end is
        // taken then.
        if (next < le)
            next = length;
        if (ls < 0 || le < ls)
            break;
        const QByteArray bytes = QByteArray::fromRawData(text + ls, qsizetype(le - ls));
        const QString s = QString::fromUtf8(bytes);
        const QVector<KdxRun> runs = HighlightKdxLine(s, &inBlock);
        long done = 0;
        for (const KdxRun& r : runs) {
            // Runs count QString characters, Scintilla counts bytes: "ż" is one character but two
            // bytes. The limit holds the run inside the line, since a byte that does not decode
            // becomes U+FFFD, which takes three bytes.
            const int n = int(qMin<long>(s.mid(r.start, r.length).toUtf8().size(), le - ls - done));
            setStyling(n, r.style);
            done += n;
        }
        if (done < le - ls) // bytes that do not decode as UTF-8
            setStyling(int(le - ls - done), KdxDefault);
        // The line end needs a style as well: setStyling goes on from where the last call stopped,
        // so a gap would shift what follows.
        if (next > le)
            setStyling(int(next - le), inBlock ? KdxComment : KdxDefault);
        ed->SendScintilla(QsciScintillaBase::SCI_SETLINESTATE, long(line), long(inBlock ? 1 : 0));
    }
}

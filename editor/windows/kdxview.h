#pragma once
#include "editor/core/editordocument.h"
#include "language/interfaces.h"

#include <Qsci/qsciscintilla.h>

#include <QColor>
#include <QStringList>

class CKdxLexer;

// The program text view: numbered lines, a 12-pixel mark bar, an inert fold bar, the two
// mark sets (breakpoint/compile-error marks with a switchable look, and the executing-line
// mark) and a grey background while the text is read-only.
class TKdxEditView : public QsciScintilla {
    Q_OBJECT
public:
    static constexpr uint32_t kReadOnlyBgColor = 0xF0F0F0; // 0xBBGGRR
    static constexpr uint32_t kDebugFrameLineBg = 0xC8DBDA;

    explicit TKdxEditView(QWidget* parent = nullptr);

    CKdxLexer* Lexer() const { return lexer_; }

    // Whole text as lines (an empty text has none) and back; setting it empties undo and
    // shows the text from its first line and column.
    QStringList Lines() const;
    void SetLines(const QStringList& lines);
    // One line without its line end; empty outside the text.
    QString LineText(int line) const;

    // Breakpoint marks (compile errors and the breakpoint); lines outside the text are ignored.
    void SetBreakMarkStyle(ICompileConsole::MarkStyle style);
    ICompileConsole::MarkStyle BreakMarkStyle() const { return breakStyle_; }
    void AddBreakMark(int line);
    void ClearBreakMarks();
    void ClearBreakMarksOnLine(int line);
    QList<int> BreakMarkLines() const;
    // The executing-line mark.
    void AddExecMark(int line);
    void ClearExecMarks();
    QList<int> ExecMarkLines() const;

    void SetTextReadOnly(bool readOnly);
    // The line background a mark set gives (tests and the look).
    QColor BreakMarkBackground() const;

signals:
    // A key pressed while the view has the focus, before the view handles it.
    void KeyDown(QKeyEvent* e);
    // A left click in the text, after the caret moved.
    void Clicked();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QList<int> MarkLines(int marker) const;
    QString WholeText() const;
    CKdxLexer* lexer_;
    ICompileConsole::MarkStyle breakStyle_ = ICompileConsole::MarkError;
};

// The document as the compiler and the writing aids see it. Every change through it is a
// change of the view's text, so the editor counts it as an edit.
class CEditDocument : public IProgramSource, public IEditorDocument {
public:
    explicit CEditDocument(TKdxEditView* view)
        : view_(view)
    {
    }

    int LineCount() const override;
    std::string Line(int i) const override; // Windows-1250
    QString LineText(int index) const override;
    void InsertLine(int index, const QString& text) override;
    int CaretLine() const override;
    // The text of an existing line is replaced; the line ends stay.
    void SetLineText(int index, const QString& text);
    void DeleteLine(int index);

private:
    TKdxEditView* view_;
};

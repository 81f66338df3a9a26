#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class QsciScintilla;

// Options of the find and replace dialogs, kept for the whole run (in the editor's state) and
// read by the dialog when it opens.
struct TSearchOptions {
    enum : int {
        CaseSensitive = 1,
        RegularExpressions = 2 | 4,
        WholeWords = 8,
        PromptOnReplace = 16,
    };
    QStringList SearchTexts; // history, newest first
    QStringList ReplaceTexts;
    int InSelection = 0;
    int Options = PromptOnReplace;
    int Backward = 0;
    int FromTextStart = 0;
    int Replacements = 0;
    int ReplaceAll = 0;

    // The fixed options every find starts from.
    void ResetForFind();
    // Puts text at the front of a history (once).
    static void Remember(QStringList& history, const QString& text);
};

// Finding and replacing in the text view with the options above, and repeating the last
// find or replace (F3).
class CTextSearch {
public:
    // The answer to a replace prompt: IDYES replace, IDNO skip, IDCANCEL stop.
    using PromptFn = std::function<int()>;

    explicit CTextSearch(QsciScintilla* view)
        : view_(view)
    {
    }

    // Selects the first match from the caret (or the text's start or end); false: none.
    bool Find(const QString& text, const TSearchOptions& options);
    // Replaces the next match, or with all every match up to the end (or the start) of the
    // text or of the selection. Sets options.Replacements and options.ReplaceAll; false when
    // nothing was found.
    bool Replace(const QString& text, const QString& with, TSearchOptions& options, bool all, const PromptFn& prompt);
    // The last find or replace again, from the caret. False with nothing found; the caller
    // tells by HasLast() whether there was anything to repeat.
    bool Repeat(TSearchOptions& options, const PromptFn& prompt);

    bool HasLast() const { return kind_ != None; }
    QString LastText() const { return text_; }

private:
    bool First(const QString& text, const TSearchOptions& o, bool fromCaret);
    bool RunReplace(TSearchOptions& o, bool fromCaret, const PromptFn& prompt);

    enum Kind { None, LastFind, LastReplace };
    QsciScintilla* view_;
    Kind kind_ = None;
    QString text_;
    QString with_;
    bool all_ = false;
};
